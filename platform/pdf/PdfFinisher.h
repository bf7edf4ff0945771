// The last step of every PDF the printers write, on libqpdf: the document
// information and its XMP twin, the provenance record, for PDF/A-2b the
// identification and the sRGB output intent, and a file identifier derived
// from the whole content (so two identical reports have identical
// identifiers). The pages and their streams are kept byte for byte.
#pragma once

#include "platform/pdf/DocumentInfo.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace qr::pdf {

// Rewrites pdf (cairo's finished file) in place; false with error when the
// file cannot be read back or, for PDF/A, the sRGB profile is missing.
// pageLabels holds a label per page ("" for none; none at all: no labels).
// Labels counting up by one become one decimal range; other labels are
// shown as they are.
bool FinishPdf(std::string& pdf, const DocumentInfo& info,
               const std::vector<std::string>& pageLabels, std::string& error);

// Takes the finished file's bytes in order; false stops the writing.
using PdfSink = std::function<bool(const char* data, size_t size)>;
// The same finished file handed to write piece by piece as it is made, so
// it is never held whole beside its source. False with error when finishing
// fails or write refused a piece (write then holds its own reason).
bool FinishPdf(const std::string& pdf, const DocumentInfo& info,
               const std::vector<std::string>& pageLabels, const PdfSink& write,
               std::string& error);
// The same for a file given as its pieces in order, read where they lie.
bool FinishPdf(const std::vector<std::string>& pieces, const DocumentInfo& info,
               const std::vector<std::string>& pageLabels, const PdfSink& write,
               std::string& error);

// The XMP packet FinishPdf embeds; createDate in PDF date form
// ("D:20251222140000Z"), the producer as the Info dictionary names it.
std::string XmpPacket(const DocumentInfo& info, const std::string& createDate,
                      const std::string& producer);
// "D:20251222140000Z" (or with an offset "+01'00'") as an XMP date
// ("2025-12-22T14:00:00Z"); "" when it is no PDF date.
std::string XmpDateOf(const std::string& pdfDate);

} // namespace qr::pdf
