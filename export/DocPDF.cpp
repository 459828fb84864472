/*
 * Assembles a PDF document in memory and writes it to disk. Pictures are stored as image streams
 * whose names carry their kind, number and pixel size, and drawing one adds placement operators to
 * the current page's content text. Build lays out the objects in a fixed order (info dictionary,
 * images, shared resources, the used standard fonts, catalog, page tree, then a page and a content
 * stream per page) and records each object's byte offset for the cross-reference table. SaveToFile
 * runs Build and can then pass the written file to OpenHook.
 */
#include "DocPDF.h"

#include "AnsiText.h"
#include "ImageWriters.h"
#include "SystemErrorText.h"

#include <QDesktopServices>
#include <QUrl>

#include <cstdio>
#include <filesystem>

namespace {

// The twelve standard Type 1 fonts; font number n, counted from 1, is entry n-1, and Build names
// it /Fn.
const char* const BaseFonts[TDocPDF::FontCount] = {
    "Courier",     "Courier-Bold",    "Courier-Oblique",   "Courier-BoldOblique",
    "Times-Roman", "Times-Bold",      "Times-Italic",      "Times-BoldItalic",
    "Helvetica",   "Helvetica-Bold",  "Helvetica-Oblique", "Helvetica-BoldOblique",
};

// Reals with two decimals and "." whatever the locale.
std::string fixed2(double v) {
  // printf may write the locale's decimal comma, so commas are turned back into points: 1234.5
  // gives "1234.50".
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s = buf;
  for (char& c : s)
    if (c == ',') c = '.';
  return s;
}

std::string num(long long v) { return std::to_string(v); }

std::tm localNow() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

// Decimal digits only, no sign, no leading "+": what the picture names hold.
bool parseCount(const std::string& s, size_t from, size_t to, int& out) {
  // An empty range or more than nine digits is refused, so the value always fits in an int without
  // overflow.
  if (from >= to || to - from > 9) return false;
  int v = 0;
  for (size_t i = from; i < to; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  out = v;
  return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Fonts
// ---------------------------------------------------------------------------

void TFontPDF::SetNumber(int n) {
  // The Changed flags are raised only on a real change, so setting the same value again marks
  // nothing.
  if (n == Number_) return;
  Number_ = n;
  NumberChanged = true;
}

void TFontPDF::SetSize(int s) {
  if (s == Size_) return;
  Size_ = s;
  SizeChanged = true;
}

const char* TFontPDF::BaseFontName(int number) {
  // A number outside 1..FontCount falls back to the first entry, Courier.
  return number >= 1 && number <= TDocPDF::FontCount ? BaseFonts[number - 1] : BaseFonts[0];
}

// ---------------------------------------------------------------------------
// Document
// ---------------------------------------------------------------------------

std::function<void(const QString& path)> TDocPDF::OpenHook = [](const QString& path) {
  // By default the saved file is opened with the desktop's handler; the hook can be replaced or
  // cleared.
  QDesktopServices::openUrl(QUrl::fromLocalFile(path));
};

// Now is kept as a function so the creation date can be supplied from outside; it defaults to the
// local clock.
TDocPDF::TDocPDF() : Now(localNow) {}

void TDocPDF::SetPage(int n) {
  // A page outside 1..MaxPages is ignored. Moving past the last page raises the count to n, so the
  // pages skipped over are written out as well.
  if (n == CurrentPage_ || n < 1 || n > MaxPages) return;
  CurrentPage_ = n;
  if (n > PageCount_) PageCount_ = n;
}

bool TDocPDF::AddPicture(const QImage& picture, bool asJpeg) {
  if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) return false;
  // JPEG at quality 90, or raw RGB bytes. An empty encoding fails before the counter moves.
  std::vector<uint8_t> data = asJpeg ? EncodeJpeg(picture, 90) : RawRgb(picture);
  if (data.empty()) return false;
  ++PictureCount_;
  // The name carries kind, 1-based number, width and height: a 640 x 480 JPEG added third is
  // "j_3@640$480".
  const std::string name = std::string(asJpeg ? "j_" : "b_") + num(PictureCount_) + "@" +
                           num(picture.width()) + "$" + num(picture.height());
  Images.AddStream(name, data);
  return true;
}

bool TDocPDF::AddJpeg(std::span<const uint8_t> jpeg) {
  int w = 0, h = 0;
  // The JPEG bytes are stored as given; only its header is read, for the size.
  if (!JpegSize(jpeg, w, h)) return false;
  ++PictureCount_;
  Images.AddStream("j_" + num(PictureCount_) + "@" + num(w) + "$" + num(h), jpeg);
  return true;
}

bool TDocPDF::ParsePictureName(const std::string& name, PictureName& out) {
  // Seven characters is the shortest name possible, "j_1@1$1". On any failure out is left
  // unchanged.
  if (name.size() < 7 || name[1] != '_' || (name[0] != 'j' && name[0] != 'b')) return false;
  const size_t at = name.find('@', 2);
  const size_t dollar = at == std::string::npos ? at : name.find('$', at + 1);
  if (dollar == std::string::npos) return false;
  PictureName p;
  p.Kind = name[0];
  if (!parseCount(name, 2, at, p.Index) || !parseCount(name, at + 1, dollar, p.Width) ||
      !parseCount(name, dollar + 1, name.size(), p.Height))
    return false;
  out = p;
  return true;
}

void TDocPDF::DrawPicture(int index, double top, double left) {
  const auto& streams = Images.Streams();
  // index counts streams from 0, the same order in which Build names them /Img0, /Img1 and so on.
  if (index < 0 || index >= static_cast<int>(streams.size())) return;
  PictureName p;
  if (!ParsePictureName(streams[static_cast<size_t>(index)].Name, p)) return;
  std::string& page = PageContents[static_cast<size_t>(CurrentPage_ - 1)];
  // q and Q save and restore the graphics state, so the cm matrix does not affect what is drawn
  // afterwards.
  page += "q\n";
  // The picture gets one point per pixel. PDF measures y upward from the bottom edge, so the
  // bottom-left corner is placed at PageHeight - top - height: with 842, 100 and 200 that is 542.
  page += num(p.Width) + " 0 0 " + num(p.Height) + " " + fixed2(left) + " " +
          fixed2(PageHeight - top - p.Height) + " cm\n";
  page += "/Img" + num(index) + " Do\n";
  page += "Q\n";
}

std::string TDocPDF::LiteralString(const std::string& utf8) {
  std::string out = "(";
  // Text is first converted to single-byte ANSI. Backslash and parentheses are escaped: a(b)
  // becomes (a\(b\)).
  for (char c : Utf8ToAnsi(utf8)) {
    if (c == '\\' || c == '(' || c == ')') out += '\\';
    out += c;
  }
  out += ')';
  return out;
}

void TDocPDF::beginObject(std::string& out) {
  ++ObjectCount_;
  // The byte offset where the object starts is recorded for the xref table. Objects are numbered
  // from 1 in the order they are begun.
  ObjectOffsets_.push_back(out.size());
  out += num(ObjectCount_) + " 0 obj\n";
}

void TDocPDF::endObject(std::string& out) { out += "endobj\n"; }

std::string TDocPDF::infoDictionary() {
  // The producer is the writer's own name whatever was set, unless the
  // field was emptied on purpose.
  std::string s = "<< /Producer " +
                  LiteralString(Info.Producer.empty() ? std::string() : TInfosPDF::WrittenProducer) + "\n";
  const std::pair<const char*, const std::string*> fields[] = {
      {"/Title ", &Info.Title},
      {"/Subject ", &Info.Subject},
      {"/Author ", &Info.Author},
      {"/Keywords ", &Info.Keywords},
  };
  for (const auto& [key, value] : fields)
    if (!value->empty()) s += key + LiteralString(*value) + "\n";
  // The modulo operations bound each field to its printed width, so the date stays within the
  // buffer.
  const std::tm t = Now ? Now() : localNow();
  char date[32];
  std::snprintf(date, sizeof date, "%04d%02d%02d%02d%02d%02d", (t.tm_year + 1900) % 10000,
                (t.tm_mon + 1) % 100, t.tm_mday % 100, t.tm_hour % 100, t.tm_min % 100, t.tm_sec % 100);
  s += "/CreationDate (D:" + std::string(date) + ") >>\n";
  return s;
}

std::string TDocPDF::Build() {
  std::string out;
  // Offsets and numbering are reset so that Build can run again on the same document.
  ObjectOffsets_.clear();
  ObjectCount_ = 0;

  out += "%PDF-" + Version + "\n";

  beginObject(out);
  out += infoDictionary();
  endObject(out);

  const auto& streams = Images.Streams();
  int pictures = 0;
  for (const auto& entry : streams) {
    PictureName p;
    ParsePictureName(entry.Name, p); // names not made here read as 0 x 0
    beginObject(out);
    out += "<<\n/Type /XObject\n/Subtype /Image\n";
    out += "/Name /Img" + num(pictures) + "\n";
    out += "/Width " + num(p.Width) + "\n";
    out += "/Height " + num(p.Height) + "\n";
    out += "/BitsPerComponent 8\n";
    out += p.Kind == 'j' ? "/Filter [/DCTDecode]\n" : "/Filter []\n";
    out += "/ColorSpace /DeviceRGB\n";
    out += "/Length " + num(static_cast<long long>(entry.Data.size())) + " >>\n";
    out += "stream\n";
    out.append(reinterpret_cast<const char*>(entry.Data.data()), entry.Data.size());
    out += "\nendstream\n";
    endObject(out);
    ++pictures;
  }

  // Object 1 is the info dictionary and images are 2 onward, so image k is object k+2. The used
  // fonts follow the resources object, numbered in font order.
  const int resources = ObjectCount_ + 1;
  beginObject(out);
  out += pictures == 0 ? "<< /ProcSet [/PDF /Text]\n" : "<< /ProcSet [/PDF /ImageC /Text]\n";
  out += "/Font <<\n";
  int fontObject = resources + 1;
  for (int i = 0; i < FontCount; ++i)
    if (FontsUsed[static_cast<size_t>(i)]) out += "/F" + num(i + 1) + " " + num(fontObject++) + " 0 R\n";
  out += ">>\n";
  if (pictures > 0) {
    out += "/XObject<<\n";
    for (int k = 0; k < pictures; ++k)
      out += "/Img" + num(k) + " " + num(k + 2) + " 0 R\n";
    out += ">>\n";
  }
  out += ">>\n";
  endObject(out);
  for (int i = 0; i < FontCount; ++i) {
    if (!FontsUsed[static_cast<size_t>(i)]) continue;
    beginObject(out);
    out += "<< /Type /Font\n/Subtype /Type1\n/BaseFont /" + std::string(BaseFonts[i]) +
           "\n/Encoding /WinAnsiEncoding\n>>\n";
    endObject(out);
  }

  // Example: one picture, one used font and one page give info 1, image 2, resources 3, font 4,
  // catalog 5, pages 6, page 7, content 8.
  const int catalog = ObjectCount_ + 1;
  const int pages = catalog + 1;
  beginObject(out);
  out += "<< /Type /Catalog\n/Pages " + num(pages) + " 0 R >>\n";
  endObject(out);

  beginObject(out);
  out += "<< /Type /Pages\n/Kids [\n";
  for (int k = 0; k < PageCount_; ++k)
    out += num(pages + 1 + 2 * k) + " 0 R\n";
  out += "]\n/Count " + num(PageCount_) + "\n>>\n";
  endObject(out);

  for (int k = 0; k < PageCount_; ++k) {
    const std::string& content = PageContents[static_cast<size_t>(k)];
    beginObject(out);
    out += "<< /Type /Page\n/Parent " + num(pages) + " 0 R\n/Resources " + num(resources) + " 0 R\n";
    out += "/MediaBox [0 0 " + fixed2(PageWidth) + " " + fixed2(PageHeight) + " ]";
    // ObjectCount_ is now this page's number, so its content stream, begun next, is the following
    // object; page k is pages+1+2k.
    out += "/Contents " + num(ObjectCount_ + 1) + " 0 R >>\n";
    endObject(out);
    beginObject(out);
    out += "<< /Length " + num(static_cast<long long>(content.size())) + " >>\nstream\n";
    out += content;
    out += "endstream\n";
    endObject(out);
  }

  const size_t xref = out.size();
  // The count includes the free entry 0. Each entry line is exactly 20 bytes, as the PDF
  // cross-reference format requires.
  out += "xref\n0 " + num(ObjectCount_ + 1) + "\n";
  out += "0000000000 65535 f \n";
  for (size_t offset : ObjectOffsets_) {
    char entry[32];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    out += entry;
  }
  // The trailer names the catalog as root and the info dictionary, object 1, as /Info. startxref
  // gives the byte offset of the "xref" keyword.
  out += "trailer\n<< /Size " + num(ObjectCount_ + 1) + "\n/Root " + num(catalog) + " 0 R\n/Info 1 0 R >>\n";
  out += "startxref\n" + num(static_cast<long long>(xref)) + "\n%%EOF\n";
  return out;
}

bool TDocPDF::SaveToFile(const QString& path, bool open, QString* error) {
  std::string bytes = Build();
  // A line break is written after %%EOF.
  bytes += "\r\n";
  try {
    writeFileReplacing(std::filesystem::path(path.toStdU16String()),
                       std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  } catch (const std::exception& e) {
    // The exception is turned into a French reason for the caller; OpenHook runs only after a
    // successful write.
    if (error) *error = frenchReasonForException(e, true);
    return false;
  }
  if (open && OpenHook) OpenHook(path);
  return true;
}
