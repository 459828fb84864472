#pragma once
// Exporting the plot picture: as an image file in the format its extension
// names, as a one-page PDF document, or to the clipboard.
#include <QImage>
#include <QString>
#include <functional>

enum class TImageFormat { Unknown, Jpeg, Png, Psd, Bmp, Gif, Pdf };

// The format named by the file's extension, compared exactly: ".jpeg" and
// ".jpg", ".png", ".psd", ".bmp", ".gif" and (with `allowPdf`) ".pdf".
// Capitals name no format.
TImageFormat ImageFormatFromPath(const QString& path, bool allowPdf = false);

// The information box for an extension that names no format.
extern const QString UnsupportedFormatText; // " Format insupportable dans cette version"

// Writes the picture in an image format (not Pdf) through a temporary file
// renamed over the target. False with `error` set when nothing was written:
// an empty picture, an encoder failure, or a file that cannot be written.
bool SaveImage(const QImage& drawing, const QString& path, TImageFormat format, QString* error = nullptr);

// The PDF document's title for a plot document: its file name without the
// folder, or "Sans titre" for an untitled one.
QString PdfTitle(const QString& documentPath);

// A one-page PDF 1.3 document whose page has the picture's size in points
// and shows it as JPEG; opened afterwards with the system's default
// program when `open`. False with `error` set when the file cannot be written.
bool ExportPdf(const QImage& drawing, const QString& path, const QString& title, bool open,
               QString* error = nullptr);

// Puts the picture on the clipboard as a bitmap. Any failure shows
// ClipboardErrorText in an error box (through ClipboardMessageHook when
// set) and gives false.
bool CopyToClipboard(const QImage& drawing);
extern const QString ClipboardErrorText; // "erreur inconue .\r\nle programme ne peut pas copier l'image !"
extern std::function<void(const QString& text)> ClipboardMessageHook;

// The text shown when a file cannot be written: the path and the reason.
QString WriteErrorText(const QString& path, const QString& reason);
