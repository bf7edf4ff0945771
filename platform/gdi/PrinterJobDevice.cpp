/*
 * Prints a document page by page as a single PDF, as numbered PNG files, or as a PDF handed to a
 * queue's submit callback. StartDocument opens the job, StartPage and EndPage bracket the drawing
 * of a page, and EndDocument finishes the output and publishes it; m_inDocument and m_inPage
 * reject calls out of that order. While m_page is set, drawing goes to the native content writer,
 * otherwise to the cairo base class, and both must place a page alike. PDF data gathers in memory
 * and passes through the finishing step before it is committed or submitted. An abort, or an error
 * once output has begun, goes through discard(), which removes what was made so far.
 */
#include "platform/gdi/PrinterJobDevice.h"

#include "platform/core/CTime.h"
#include "platform/gdi/DeviceErrors.h"
#include "platform/pdf/PdfFinisher.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cairo-pdf.h>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace qr::gdi {
namespace {

// Shared by the devices of the process. Counting from 1 keeps a job id apart from the negative
// SP_ERROR.
std::atomic<int> s_nextJobId{1};

// Tenths of a millimetre to device units, 254 tenths to the inch: 2100 at 600 dpi is 4960.6, so
// 4961.
int unitsFor(int mm10, int dpi) {
    return static_cast<int>(std::lround(mm10 * dpi / 254.0));
}

// The PNG file name of a page: <stem>-001.png, with the stem's ".png" (if
// any) taken off first.
std::string stemOf(const std::string& path) {
    const std::string ext = ".png";
    // The size test is strict, so a name that is nothing but the extension keeps it. The
    // comparison is case-sensitive.
    if (path.size() > ext.size() && path.compare(path.size() - ext.size(), ext.size(), ext) == 0) {
        return path.substr(0, path.size() - ext.size());
    }
    return path;
}

} // namespace

// Puts the "D:" prefix before the dates of cairo's information dictionary. The edit must keep the
// file's length, because the cross-reference table holds byte offsets that a shift would break.
// False means that the PDF was left as it was.
bool MendPdfDates(std::string& pdf) {
    const size_t producer = pdf.find("/Producer (");
    const size_t end = producer == std::string::npos ? producer : pdf.find(">>", producer);
    if (end == std::string::npos) {
        return false;
    }
    // The work is done on a copy that runs from the producer entry to the end of the dictionary,
    // so giving up later leaves the PDF untouched.
    std::string dict = pdf.substr(producer, end - producer);
    const size_t oldLength = dict.size();
    for (const char* key : {"/CreationDate (", "/ModDate ("}) {
        const size_t at = dict.find(key);
        if (at != std::string::npos && dict.compare(at + std::strlen(key), 2, "D:") != 0) {
            dict.insert(at + std::strlen(key), "D:");
        }
    }
    // cairo names itself with its web address; the short name makes room.
    const std::string longName = " (https://cairographics.org)";
    if (const size_t at = dict.find(longName); at != std::string::npos) {
        dict.erase(at, longName.size());
    }
    if (dict.size() > oldLength) {
        return false;
    }
    // Spaces between dictionary entries mean nothing in PDF, so they fill the gap. Two prefixes
    // add 4 bytes and the dropped suffix frees 28, which leaves 24 spaces.
    dict.append(oldLength - dict.size(), ' ');
    pdf.replace(producer, oldLength, dict);
    return true;
}

PrinterJobDevice::PrinterJobDevice(PrinterJobSettings settings)
    : m_settings(std::move(settings)), m_format(m_settings.page),
      m_encoding(m_settings.pdfEncoding) {
    InitState();
}

// A document still open is treated as aborted: its unfinished file and the pages already written
// go.
PrinterJobDevice::~PrinterJobDevice() {
    if (m_inDocument) {
        discard();
    }
}

// Sizes come from m_format at the moment of the call, so a ResetDevice between pages changes what
// the next StartPage sees.
DeviceCaps PrinterJobDevice::Caps() const {
    int w = unitsFor(m_format.widthMm10, m_format.dpi);
    int h = unitsFor(m_format.heightMm10, m_format.dpi);
    if (m_format.orientation == DMORIENT_LANDSCAPE) {
        std::swap(w, h);
    }
    DeviceCaps caps = PageCaps(w, h, m_format.dpi, m_format.dpi, DT_RASPRINTER);
    // The unprintable band is at most a quarter of the shorter side, so at least half of each side
    // stays printable even on a tiny sheet.
    const int band = std::min(unitsFor(m_format.unprintableMm10, m_format.dpi), std::min(w, h) / 4);
    caps.offsetX = caps.offsetY = band;
    caps.horzRes = w - 2 * band;
    caps.vertRes = h - 2 * band;
    return caps;
}

// Only m_format changes. m_job keeps the format the document started with, and comparing the two
// tells whether a page has to be turned.
bool PrinterJobDevice::ResetDevice(const DEVMODE& devMode) {
    m_format = ApplyDevMode(m_format, devMode);
    return true;
}

// Returns false so that a bool method can report and return in one statement.
bool PrinterJobDevice::fail(DWORD code, const std::string& message) {
    SetDeviceError(code, message);
    return false;
}

// err comes by value because discard() aborts m_file: the caller has read the error number before
// the clean-up runs. The error is set last, so nothing in the clean-up can replace it.
bool PrinterJobDevice::failFromFile(const std::string& what, const std::string& file, int err) {
    discard();
    return fail(ErrorFromErrno(err), what + " " + file + ": " + std::strerror(err));
}

// Pages count from 1. Three digits are a minimum: page 7 gives -007.png, page 1000 gives
// -1000.png. The buffer just holds the largest int, with 10 digits, 5 other characters and the
// terminator.
std::string PrinterJobDevice::pngPath(int page) const {
    char number[16];
    std::snprintf(number, sizeof number, "-%03d.png", page);
    return stemOf(m_path) + number;
}

// Returns the device to idle from whatever state the job is in, and also serves as the clean-up
// after a successful submit. Drawing ends before the surface it draws on is destroyed. m_outputs
// is not touched.
void PrinterJobDevice::discard() {
    EndSurface();
    if (m_pdf) {
        cairo_surface_destroy(m_pdf);
        m_pdf = nullptr;
    }
    m_page.reset();
    m_native.reset();
    if (m_image) {
        cairo_surface_destroy(m_image);
        m_image = nullptr;
    }
    m_file.Abort();
    // These are finished PNG pages of a document that did not complete. EndDocument empties the
    // list on success, so delivered pages are not deleted here.
    for (const std::string& path : m_written) {
        ::unlink(path.c_str());
    }
    m_written.clear();
    // Cleared after the surface is destroyed, since cairo finishes an open PDF surface at that
    // point and may still append to this string.
    m_pdfBytes.clear();
    m_pdfPieces.clear();
    m_inDocument = m_inPage = false;
}

// Without a callback the output is accepted as it is. ERROR_ACCESS_DENIED is the code reported
// when a refusing callback leaves the code alone.
bool PrinterJobDevice::resolve(const DOCINFO& doc) {
    DWORD code = ERROR_ACCESS_DENIED;
    std::string message;
    return !m_settings.resolveOutput || m_settings.resolveOutput(doc, m_path, code, message) ||
           fail(code, message);
}

bool PrinterJobDevice::openOutput(const DOCINFO& doc) {
    m_path = doc.lpszOutput ? doc.lpszOutput : "";
    if (!resolve(doc)) {
        return false;
    }
    // Tested after resolve(), which gives the callback its chance to name a file when the caller
    // gave none.
    if (m_path.empty()) {
        return fail(ERROR_PATH_NOT_FOUND,
                    "no output file for the document on " + m_settings.deviceName);
    }
    std::string error;
    // For PNG the first page's file is tried, so that a folder that takes no files fails
    // StartDocument and not the first EndPage. A path of out.png tries out-001.png. For PDF the
    // file opened here stays open until EndDocument commits it.
    const std::string probe = m_settings.kind == OutputKind::Pdf ? m_path : pngPath(1);
    if (!m_file.Open(probe, error)) {
        return failFromFile("cannot print to", probe, m_file.LastErrno());
    }
    if (m_settings.kind == OutputKind::Png) {
        m_file.Abort(); // the folder takes files; each page opens its own
    }
    return true;
}

int PrinterJobDevice::StartDocument(const DOCINFO* info) {
    // The running document is left alone; only the second start fails.
    if (m_inDocument) {
        fail(ERROR_INVALID_PARAMETER,
             "a document is already being printed on " + m_settings.deviceName);
        return SP_ERROR;
    }
    // A null info counts as an empty one: no title and no output path.
    const DOCINFO doc = info ? *info : DOCINFO{};
    m_outputs.clear();
    m_pages = 0;
    m_documentName = doc.lpszDocName ? doc.lpszDocName : "";
    // Remembers the sheets the job starts with; later pages are turned to fit them when they go to
    // a queue.
    m_job = m_format;
    // A queue takes the document as a stream: there is no file to open, and
    // resolveOutput only says whether the queue takes a job now.
    m_path = m_settings.deviceName;
    if (m_settings.submit ? !resolve(doc) : !openOutput(doc)) {
        return SP_ERROR;
    }
    if (m_settings.kind == OutputKind::Pdf && m_encoding.engine == PdfEngine::Native) {
        m_native = std::make_unique<PdfDocumentWriter>(m_encoding.jobs);
        m_info = qr::pdf::DocumentInfo{};
        m_info.title = m_documentName;
        m_info.creator = "quanreport";
        m_pageLabels.clear();
    } else if (m_settings.kind == OutputKind::Pdf) {
        const DeviceCaps c = Caps();
        // cairo writes into m_pdfBytes as it goes. The size given here is only a start, as
        // StartPage sets it for each page: 4961 units at 600 dpi are 595.32 points.
        m_pdf = cairo_pdf_surface_create_for_stream(AppendToString, &m_pdfBytes,
                                                    c.physicalWidth * 72.0 / c.dpiX,
                                                    c.physicalHeight * 72.0 / c.dpiY);
        m_info = qr::pdf::DocumentInfo{};
        m_info.title = m_documentName;
        m_info.creator = "quanreport";
        m_outlineIds.clear();
        m_pageLabels.clear();
        const std::string date = qr::core::FormatTime(qr::core::Now(), "%Y-%m-%dT%H:%M:%SZ", true);
        cairo_pdf_surface_set_metadata(m_pdf, CAIRO_PDF_METADATA_TITLE, m_documentName.c_str());
        cairo_pdf_surface_set_metadata(m_pdf, CAIRO_PDF_METADATA_CREATOR, "quanreport");
        cairo_pdf_surface_set_metadata(m_pdf, CAIRO_PDF_METADATA_CREATE_DATE, date.c_str());
        cairo_pdf_surface_set_metadata(m_pdf, CAIRO_PDF_METADATA_MOD_DATE, date.c_str());
    }
    // Set only once everything above has succeeded, so a failed start leaves the device ready for
    // another.
    m_inDocument = true;
    ClearDeviceError();
    return s_nextJobId++;
}

void PrinterJobDevice::MarkOutline(int level, const std::string& title) {
    // m_pages counts finished pages, so during a page it is that page's index from 0, which is
    // what the native writer is given. The cairo link below counts from 1 and adds one.
    if (m_native && m_inPage && level >= 0) {
        m_native->AddOutline(level, title, m_pages);
        return;
    }
    if (!m_pdf || !m_inPage || level < 0) {
        return;
    }
    // An entry can be at most one level below the one before it. After a single top-level entry,
    // level 3 becomes 1, and its parent is that entry.
    level = std::min(level, static_cast<int>(m_outlineIds.size()));
    const int parent = level == 0 ? CAIRO_PDF_OUTLINE_ROOT : m_outlineIds[level - 1];
    const std::string link = "page=" + std::to_string(m_pages + 1);
    const int id = cairo_pdf_surface_add_outline(m_pdf, parent, title.c_str(), link.c_str(),
                                                 level == 0 ? CAIRO_PDF_OUTLINE_FLAG_OPEN
                                                            : cairo_pdf_outline_flags_t{});
    // Drops the entries at this level and deeper, so later children attach to the new one. With
    // levels 0, 1 and 2 open, a new level 1 leaves two ids: the old level 0 and itself.
    m_outlineIds.resize(level);
    m_outlineIds.push_back(id);
}

// Kept for the finishing step rather than given to cairo: cairo 1.16 drops
// the numbering style of a first range that counts from 1, so viewers would
// show no label on the first section's pages.
void PrinterJobDevice::LabelPage(const std::string& label) {
    if ((m_pdf || m_native) && m_inPage) {
        // Pages passed over without a label get an empty one. On the third page m_pages is 2, so
        // the list grows to 3 and slot 2 is set; a second call on the same page replaces the
        // label.
        m_pageLabels.resize(static_cast<size_t>(m_pages) + 1);
        m_pageLabels[static_cast<size_t>(m_pages)] = label;
    }
}

int PrinterJobDevice::StartPage() {
    if (!m_inDocument || m_inPage) {
        fail(ERROR_INVALID_PARAMETER,
             "StartPage outside a document or inside a page on " + m_settings.deviceName);
        return SP_ERROR;
    }
    const DeviceCaps c = Caps();
    if (m_native) {
        // The geometry comes first, since both the page writer and keepGlyphsNear() work from it.
        // The dash unit is one pixel of a 96 dpi screen, 6.25 units at 600 dpi, and never less
        // than one unit.
        pageGeometry(m_pageMatrix, m_pageWidth, m_pageHeight);
        m_page = std::make_unique<PdfPageWriter>(m_pageMatrix, m_pageHeight,
                                                 std::max(1.0, c.dpiX / 96.0));
        keepGlyphsNear();
        // The new writer starts without a clip, while m_nativeClip may still hold the last page's,
        // so the clip has to be applied afresh.
        InvalidateClip();
    } else if (m_settings.kind == OutputKind::Pdf) {
        // A queue feeds every sheet in the job's orientation, so a page of
        // the other one is turned onto such a sheet: a landscape page a
        // quarter turn anticlockwise (its top along the sheet's left edge,
        // as printers set landscape), a portrait page a quarter turn back.
        const bool turned = m_settings.submit && m_format.orientation != m_job.orientation;
        const double width = c.physicalWidth * 72.0 / c.dpiX;
        const double height = c.physicalHeight * 72.0 / c.dpiY;
        cairo_pdf_surface_set_size(m_pdf, turned ? height : width, turned ? width : height);
        BeginSurface(m_pdf, 72.0 / c.dpiX);
        if (turned && m_format.orientation == DMORIENT_LANDSCAPE) {
            // cairo applies the call made last to a point first, so the page is rotated about its
            // corner and then moved back onto the sheet. A point (x, y) lands on (y, physicalWidth
            // - x): the page's top left corner goes to the sheet's bottom left.
            cairo_translate(Context(), 0, c.physicalWidth);
            cairo_rotate(Context(), -M_PI / 2);
        } else if (turned) {
            // Here (x, y) lands on (physicalHeight - y, x), which puts the page's top left corner
            // at the sheet's top right.
            cairo_translate(Context(), c.physicalHeight, 0);
            cairo_rotate(Context(), M_PI / 2);
        }
        // Made after the turn, so the offset is measured along the page's own axes, and drawing
        // starts at the corner of the printable area.
        cairo_translate(Context(), c.offsetX, c.offsetY);
    } else {
        m_image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, c.physicalWidth, c.physicalHeight);
        // cairo returns a surface in an error state rather than null when it cannot allocate, so
        // the status has to be asked for.
        if (cairo_surface_status(m_image) != CAIRO_STATUS_SUCCESS) {
            discard();
            fail(ERROR_NOT_ENOUGH_MEMORY, "no memory for a page image of " +
                                              std::to_string(c.physicalWidth) + " x " +
                                              std::to_string(c.physicalHeight) + " pixels");
            return SP_ERROR;
        }
        BeginSurface(m_image, 1.0);
        // A new image is all zero, which is black in RGB24, so the paper is painted white first.
        cairo_set_source_rgb(Context(), 1, 1, 1);
        cairo_paint(Context());
        cairo_translate(Context(), c.offsetX, c.offsetY);
    }
    m_inPage = true;
    return 1;
}

int PrinterJobDevice::EndPage() {
    if (!m_inPage) {
        fail(ERROR_INVALID_PARAMETER, "EndPage without StartPage on " + m_settings.deviceName);
        return SP_ERROR;
    }
    // Counted before the output is made, so from here on m_pages is this page's number from 1, as
    // the PNG name and the error text need it.
    ++m_pages;
    m_inPage = false;
    if (m_native) {
        m_native->AddPage(m_pageWidth, m_pageHeight, m_page->Finish());
        // m_page exists only while a native page is open; the drawing methods choose their path by
        // it.
        m_page.reset();
        return 1;
    }
    if (m_settings.kind == OutputKind::Pdf) {
        // The page is emitted through the context, so this must come before EndSurface(). An error
        // sticks to a cairo surface, so the check after it also catches earlier failures.
        cairo_show_page(Context());
        EndSurface();
        if (cairo_surface_status(m_pdf) != CAIRO_STATUS_SUCCESS) {
            // The text is taken before discard() destroys the surface and clears m_pdf.
            const std::string reason = cairo_status_to_string(cairo_surface_status(m_pdf));
            discard();
            fail(ERROR_NOT_ENOUGH_MEMORY,
                 "cannot make page " + std::to_string(m_pages) + " of " + m_path + ": " + reason);
            return SP_ERROR;
        }
        return 1;
    }
    EndSurface();
    std::string png;
    cairo_surface_write_to_png_stream(m_image, AppendToString, &png);
    cairo_surface_destroy(m_image);
    m_image = nullptr;
    const std::string path = pngPath(m_pages);
    std::string error;
    qr::os::AtomicFile file;
    if (!file.Open(path, error) || !file.Write(png.data(), png.size(), error) ||
        !file.Commit(error)) {
        failFromFile("cannot write", path, file.LastErrno());
        return SP_ERROR;
    }
    // Listed only after the commit, so that a later failure or abort can delete this page with the
    // others.
    m_written.push_back(path);
    return 1;
}

int PrinterJobDevice::EndDocument() {
    if (!m_inDocument) {
        fail(ERROR_INVALID_PARAMETER, "EndDoc without StartDoc on " + m_settings.deviceName);
        return SP_ERROR;
    }
    // A page left open is ended here. When that fails, EndPage has already discarded the document.
    if (m_inPage && EndPage() < 0) {
        return SP_ERROR;
    }
    if (m_settings.kind == OutputKind::Png) {
        // The pages now belong to the caller. Emptying m_written keeps a later discard() from
        // deleting them.
        m_outputs = m_written;
        m_written.clear();
        m_inDocument = false;
        return 1;
    }
    std::string error;
    if (m_native) {
        if (!finishNative(error)) {
            discard();
            fail(ERROR_NOT_ENOUGH_MEMORY, "cannot finish " + m_path + ": " + error);
            return SP_ERROR;
        }
    } else {
        // Finishing writes the rest of the PDF into m_pdfBytes, so the status is read after it and
        // before the surface is destroyed.
        cairo_surface_finish(m_pdf);
        const cairo_status_t status = cairo_surface_status(m_pdf);
        cairo_surface_destroy(m_pdf);
        m_pdf = nullptr;
        if (status != CAIRO_STATUS_SUCCESS) {
            discard();
            fail(ERROR_NOT_ENOUGH_MEMORY,
                 "cannot finish " + m_path + ": " + cairo_status_to_string(status));
            return SP_ERROR;
        }
        MendPdfDates(m_pdfBytes);
    }
    qr::pdf::DocumentInfo info = m_info;
    info.pdfa = info.pdfa || m_settings.pdfa;
    // Gives the finishing step one label per page, with empty ones for pages after the last label.
    // A document without labels keeps an empty list.
    if (!m_pageLabels.empty()) {
        m_pageLabels.resize(static_cast<size_t>(m_pages));
    }
    if (m_settings.submit) {
        // The callback takes one string, so the native writer's pieces are joined. Swapping with
        // an empty string releases each piece's memory once it is copied, which clear() need not
        // do. After the cairo engine there are no pieces and the loop does nothing.
        for (std::string& piece : m_pdfPieces) {
            m_pdfBytes += piece;
            std::string().swap(piece);
        }
        if (!qr::pdf::FinishPdf(m_pdfBytes, info, m_pageLabels, error)) {
            discard();
            fail(ERROR_FILE_NOT_FOUND, "cannot finish " + m_path + ": " + error);
            return SP_ERROR;
        }
        return submitDocument();
    }
    // The finished file goes to the file as it is made, never held whole
    // beside the document it is made from.
    bool written = true;
    // A false return tells the finishing step that the write failed. The flag is kept outside so
    // that the code below can tell a file error, which has an errno, from a PDF that could not be
    // finished.
    const qr::pdf::PdfSink toFile = [&](const char* data, size_t size) {
        written = m_file.Write(data, size, error);
        return written;
    };
    const bool finished = m_pdfPieces.empty()
                              ? qr::pdf::FinishPdf(m_pdfBytes, info, m_pageLabels, toFile, error)
                              : qr::pdf::FinishPdf(m_pdfPieces, info, m_pageLabels, toFile, error);
    if (!finished) {
        if (!written) {
            failFromFile("cannot write", m_path, m_file.LastErrno());
        } else {
            discard();
            fail(ERROR_FILE_NOT_FOUND, "cannot finish " + m_path + ": " + error);
        }
        return SP_ERROR;
    }
    std::string().swap(m_pdfBytes);
    m_pdfPieces.clear();
    // The file is committed only when it is fully written; until then an error ends in Abort() by
    // way of discard().
    if (!m_file.Commit(error)) {
        failFromFile("cannot write", m_path, m_file.LastErrno());
        return SP_ERROR;
    }
    m_outputs = {m_path};
    m_inDocument = false;
    return 1;
}

bool PrinterJobDevice::finishNative(std::string& error) {
    PdfDocumentWriter::Information info;
    info.title = m_documentName;
    info.creator = "quanreport";
    // The finishing step names the program again from the job's own
    // information; the writer is the program's own.
    info.producer = m_info.creator.empty() ? "quanreport" : m_info.creator;
    info.date = "D:" + qr::core::FormatTime(qr::core::Now(), "%Y%m%d%H%M%SZ", true);
    const bool ok = m_native->Finish(info, m_pdfPieces, error);
    // The writer goes whether or not it succeeded, so its memory is free before the finishing step
    // runs on the pieces.
    m_native.reset();
    return ok;
}

// The native counterpart of the size, scale, turn and offset that StartPage gives cairo. The two
// must change together, or the engines will place the same page differently.
void PrinterJobDevice::pageGeometry(double (&matrix)[6], double& width, double& height) const {
    const DeviceCaps c = Caps();
    const double s = 72.0 / c.dpiX;
    const bool turned = m_settings.submit && m_format.orientation != m_job.orientation;
    width = c.physicalWidth * s;
    height = c.physicalHeight * s;
    if (turned) {
        std::swap(width, height);
    }
    // Device units, downwards, to PDF points, upwards; then the same turn
    // and offset the cairo surface gets.
    using Affine = std::array<double, 6>;
    // The product applies n to a point first and m second, the same order as successive cairo
    // transform calls.
    const auto times = [](const Affine& m, const Affine& n) {
        return Affine{m[0] * n[0] + m[2] * n[1],        m[1] * n[0] + m[3] * n[1],
                      m[0] * n[2] + m[2] * n[3],        m[1] * n[2] + m[3] * n[3],
                      m[0] * n[4] + m[2] * n[5] + m[4], m[1] * n[4] + m[3] * n[5] + m[5]};
    };
    // PDF's y axis points up, so y is negated and the sheet's height added: y = 0 is the top edge.
    // For a turned page the height is already the swapped one.
    Affine m{s, 0, 0, -s, 0, height};
    if (turned && m_format.orientation == DMORIENT_LANDSCAPE) {
        // A landscape point (x, y) ends at (s * y, s * x), so the page's top left corner is at
        // PDF's origin, the sheet's bottom left, just as with cairo.
        m = times(times(m, Affine{1, 0, 0, 1, 0, double(c.physicalWidth)}),
                  Affine{0, -1, 1, 0, 0, 0});
    } else if (turned) {
        m = times(times(m, Affine{1, 0, 0, 1, double(c.physicalHeight), 0}),
                  Affine{0, 1, -1, 0, 0, 0});
    }
    m = times(m, Affine{1, 0, 0, 1, double(c.offsetX), double(c.offsetY)});
    std::copy(m.begin(), m.end(), matrix);
}

// This and the next three methods send a primitive to the native page while one is open, and
// otherwise to cairo.
void PrinterJobDevice::DrawPolyline(const POINT* points, size_t count, const Pen& pen) {
    m_page ? m_page->Polyline(points, count, pen) : CairoDevice::DrawPolyline(points, count, pen);
}

void PrinterJobDevice::DrawPolygon(const POINT* points, size_t count, const Pen& pen,
                                   const Brush& brush) {
    m_page ? m_page->Polygon(points, count, pen, brush)
           : CairoDevice::DrawPolygon(points, count, pen, brush);
}

void PrinterJobDevice::DrawEllipse(const RECT& box, const Pen& pen, const Brush& brush) {
    m_page ? m_page->Ellipse(box, pen, brush) : CairoDevice::DrawEllipse(box, pen, brush);
}

void PrinterJobDevice::FillDeviceRect(const RECT& rect, COLORREF color) {
    m_page ? m_page->FillRect(rect, color) : CairoDevice::FillDeviceRect(rect, color);
}

// Works out the box, in surface points, that glyphs are tested against: the page, or the part of
// it inside the clip. It has to run again when the page geometry or the clip changes.
void PrinterJobDevice::keepGlyphsNear() {
    const double width = m_pageWidth;
    const double height = m_pageHeight;
    // The length of one device unit in points, 0.12 at 600 dpi. On a turned page the first matrix
    // entry is 0 and the second carries the scale, so both are needed.
    m_unitPoints = std::hypot(m_pageMatrix[0], m_pageMatrix[1]);
    m_keepNone = false;
    m_keepX0 = m_keepY0 = 0;
    m_keepX1 = std::ceil(width);
    m_keepY1 = std::ceil(height);
    if (!m_nativeClipped) {
        return;
    }
    double ax, ay, bx, by;
    // A turn can swap which corner is the smaller, so the box is built from the minimum and
    // maximum of both.
    toSurface(m_nativeClip.left, m_nativeClip.top, ax, ay);
    toSurface(m_nativeClip.right, m_nativeClip.bottom, bx, by);
    // The clip's extents in whole units, rounded outwards, on the page.
    m_keepX0 = std::max(0.0, std::floor(std::min(ax, bx)));
    m_keepY0 = std::max(0.0, std::floor(std::min(ay, by)));
    m_keepX1 = std::min(std::ceil(width), std::ceil(std::max(ax, bx)));
    m_keepY1 = std::min(std::ceil(height), std::ceil(std::max(ay, by)));
    // An empty box needs its own flag, because the margin glyphKept() adds would make it keep
    // glyphs again.
    m_keepNone = m_keepX1 <= m_keepX0 || m_keepY1 <= m_keepY0;
}

// Tests the glyph's origin, not its outline; the margin allows for ink that reaches in from
// outside.
bool PrinterJobDevice::glyphKept(double x, double y, double margin) const {
    if (m_keepNone) {
        return false;
    }
    double sx, sy;
    toSurface(x, y, sx, sy);
    return sx >= m_keepX0 - margin && sx <= m_keepX1 + margin && sy >= m_keepY0 - margin &&
           sy <= m_keepY1 + margin;
}

void PrinterJobDevice::DrawGlyphs(const SizedFont& font, int x, int baseline, std::string_view text,
                                  COLORREF color) {
    if (!m_page) {
        CairoDevice::DrawGlyphs(font, x, baseline, text, color);
        return;
    }
    DecodeText(text, m_codePoints);
    m_glyphInfos.clear();
    for (const std::uint32_t codePoint : m_codePoints) {
        m_glyphInfos.push_back(&font.Glyph(codePoint));
    }
    // cairo keeps glyphs within ten font sizes of the clip's extents.
    const double margin = 10 * font.Em() * m_unitPoints;
    // A run is straight and the kept area a box, so the glyphs kept are one
    // stretch of the run: when its first and last are kept, all are.
    double last = x;
    // Adds up the advances but for the last glyph's, which gives that glyph's origin. Empty text
    // leaves it at x.
    for (size_t i = 0; i + 1 < m_glyphInfos.size(); ++i) {
        last += m_glyphInfos[i]->exactAdvance;
    }
    const bool all = glyphKept(x, baseline, margin) && glyphKept(last, baseline, margin);
    // The kept glyphs' code points and infos move to the front, beside
    // m_placed.
    m_placed.clear();
    double pen = x;
    for (size_t i = 0; i < m_codePoints.size(); ++i) {
        const GlyphInfo& g = *m_glyphInfos[i];
        if (all || glyphKept(pen, baseline, margin)) {
            // Compacting in place works because m_placed never holds more than i entries here, so
            // no entry still to be read is overwritten.
            m_codePoints[m_placed.size()] = m_codePoints[i];
            m_glyphInfos[m_placed.size()] = &g;
            m_placed.push_back(
                {static_cast<std::uint16_t>(g.index), pen, g.exactAdvance / font.Em()});
        }
        // Dropped glyphs move the pen too, so the kept ones stand where the whole run would put
        // them.
        pen += g.exactAdvance;
    }
    // A face the pages draw nothing with gets no font.
    if (m_placed.empty() || (m_nativeClipped && !inkMeetsClip(font, baseline))) {
        return;
    }
    const int index = m_native->FontOf(font.Face());
    PdfFontSubset& subset = m_native->Font(index);
    // Turns advances in device units into the face's own: with 2048 units per em and an em of 100,
    // an advance of 55.6 becomes 1139.
    const double toUnits = static_cast<double>(font.Face().UnitsPerEm()) / font.Em();
    for (size_t i = 0; i < m_placed.size(); ++i) {
        const std::uint32_t codePoint = m_codePoints[i];
        const GlyphInfo& g = *m_glyphInfos[i];
        const int units = static_cast<int>(std::lround(g.exactAdvance * toUnits));
        // UseLatin is asked first, and a negative code sends the glyph to the Type0 font instead.
        // The code stays in m_placed, where the page writer picks the font by its sign.
        m_placed[i].code = subset.UseLatin(g.index, codePoint, units);
        if (m_placed[i].code < 0) {
            subset.Use(g.index, codePoint, units);
        }
    }
    m_page->Glyphs(index, font.Em(), baseline, m_placed, color);
}

// Relies on DrawGlyphs having moved the kept infos to the front, so that index i means the same
// glyph in both lists, and on m_placed not being empty.
bool PrinterJobDevice::inkMeetsClip(const SizedFont& font, int baseline) const {
    const double unit = static_cast<double>(font.Em()) / font.Face().UnitsPerEm();
    // The box starts inside out, so the first corner added sets all four sides.
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    const auto add = [&](double px, double py) {
        double sx, sy;
        toSurface(px, py, sx, sy);
        x0 = std::min(x0, sx);
        y0 = std::min(y0, sy);
        x1 = std::max(x1, sx);
        y1 = std::max(y1, sy);
    };
    for (size_t i = 0; i < m_placed.size(); ++i) {
        const std::int16_t(&ink)[4] = m_glyphInfos[i]->ink;
        const double gx = m_placed[i].x;
        // Ink is in font units with y upwards while device y runs downwards, hence the subtraction
        // from the baseline.
        add(gx + ink[0] * unit, baseline - ink[1] * unit);
        add(gx + ink[2] * unit, baseline - ink[3] * unit);
    }
    // The ink's box rounded outwards to whole points, met with the clip's
    // (keepGlyphsNear).
    return std::min(std::ceil(x1), m_keepX1) > std::max(std::floor(x0), m_keepX0) &&
           std::min(std::ceil(y1), m_keepY1) > std::max(std::floor(y0), m_keepY0);
}

void PrinterJobDevice::ApplyClip(const RECT* clip) {
    if (!m_page) {
        CairoDevice::ApplyClip(clip);
        return;
    }
    // The clip is stored before keepGlyphsNear() reads it, so glyph filtering and the page's own
    // clip agree.
    m_nativeClipped = clip != nullptr;
    m_nativeClip = clip ? *clip : RECT{};
    keepGlyphsNear();
    m_page->Clip(clip);
}

int PrinterJobDevice::submitDocument() {
    std::string request;
    DWORD code = ERROR_NOT_READY;
    std::string message;
    // The job's sheets are those it started with; the print loop sets the
    // copies and the like on every page, so the last page's hold.
    qr::gdi::PageFormat job = m_job;
    job.copies = m_format.copies;
    job.collate = m_format.collate;
    job.duplex = m_format.duplex;
    job.color = m_format.color;
    const bool taken = m_settings.submit(m_documentName, m_pdfBytes, job, request, code, message);
    // Runs whether or not the queue took the job, since the document is over either way. The error
    // is set after it.
    discard();
    if (!taken) {
        fail(code, message);
        return SP_ERROR;
    }
    // discard() has emptied the string but may leave its capacity, which for a large document is
    // worth giving back.
    m_pdfBytes.shrink_to_fit();
    m_outputs = {request};
    return 1;
}

// PNG pages already finished are deleted as well, and m_outputs stays empty as StartDocument left
// it.
int PrinterJobDevice::AbortDocument() {
    if (!m_inDocument) {
        fail(ERROR_INVALID_PARAMETER, "AbortDoc without StartDoc on " + m_settings.deviceName);
        return SP_ERROR;
    }
    discard();
    return 1;
}

} // namespace qr::gdi
