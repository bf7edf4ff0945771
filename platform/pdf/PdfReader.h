// Reads back what FinishPdf wrote, from a PDF file that may come from
// anywhere: the provenance record, and a digest of every page (its content,
// resources, fonts and images, independent of object numbers and stream
// compression, so a file rewritten without change keeps its digests and a
// page edited gets a new one). libqpdf parses; nothing it throws escapes.
#pragma once

#include <string>
#include <vector>

namespace qr::pdf {

struct PdfContent {
    // The Info dictionary's provenance record; empty when there is none.
    std::string provenance;
    std::vector<std::string> pageDigests;
};

// False with error naming the file when it cannot be read as a PDF.
bool ReadPdfContent(const std::string& path, PdfContent& content, std::string& error);
// The same for a PDF in memory; name stands for it in the error.
bool ReadPdfContent(const std::string& name, const std::string& bytes, PdfContent& content,
                    std::string& error);

} // namespace qr::pdf
