#pragma once
// "Impression des tracés": a plot window printed at a size in millimetres,
// optionally centred, framed, titled and followed by the list of its curves,
// drawn at the printer's resolution by the screen's drawing code.
#include <QDialog>
#include <QString>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPrinter;
class TForm1;

struct PrintRequest {
  QString Title = QStringLiteral(" ");
  QString Width = QStringLiteral("100"), Height = QStringLiteral(" 100"); // millimetres
  bool CentreH = false, CentreV = false;
  bool Legend = false, Frame = true;
};

// Where the picture lands on the page, in printer pixels.
struct PrintLayout {
  int A = 0, B = 0;   // printable width and height, millimetres
  int WP = 0, HP = 0; // printable width and height, pixels
  int W = 0, H = 0;   // picture size
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// The layout of a request on a printable area; false with the French message
// when the size is not a whole positive number or does not fit.
bool ComputePrintLayout(const PrintRequest& r, int A, int B, int WP, int HP, int ox, int oy,
                        PrintLayout& out, QString& error);

// An origin offset of the frame (the room for its labels) at the print scale.
int PrintOffset(int screenOffset, double factor);

// Prints the window on a printer already chosen; false with the message when
// the size is refused (nothing is printed then). The window is left as it was.
bool PrintWindow(TForm1* window, QPrinter& printer, const PrintRequest& request, QString& error);

class TFormImp : public QDialog {
  Q_OBJECT
public:
  explicit TFormImp(QWidget* parent = nullptr);
  PrintRequest request() const;
  QLineEdit* title() const { return title_; }
  QLineEdit* widthEdit() const { return width_; }
  QLineEdit* heightEdit() const { return height_; }
  QCheckBox* legend() const { return legend_; }
  QCheckBox* frame() const { return frame_; }

private:
  QLineEdit *title_, *width_, *height_;
  QCheckBox *centreH_, *centreV_, *legend_, *frame_;
};

// "&Imprimer": the dialog, then the system print dialog, then the printing.
void PrintWindowCommand(TForm1* window);

struct PrintHooks {
  // "Impression des tracés"; false when cancelled.
  std::function<bool(TForm1* window, PrintRequest& request)> askRequest;
  // The system print dialog; false when cancelled.
  std::function<bool(TForm1* window, QPrinter& printer)> choosePrinter;
  PrintHooks();
};
extern PrintHooks PrintDialogs;
