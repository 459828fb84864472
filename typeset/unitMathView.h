#pragma once
// The commentary view: a scrollable, read-only view of text (Arabic or
// French) mixed with typeset formulas, read from a lightly tagged text,
// wrapped into lines and flowing right to left or left to right.
//
// Content is a list of boxes in reading order. Lines are rebuilt after every
// change; drawing goes into an off-screen picture of the view's size that
// paint events copy.
#include "Canvas.h"
#include "MathDirect.h"
#include "PixelFormat.h"
#include "UnitMathexpress.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TBoxMath {
public:
  virtual ~TBoxMath() = default;
  // Draws the box with its top-left corner at (x, y).
  virtual void draw(Canvas& canvas, int x, int y) const = 0;
  // Formulas draw their pictures again at a screen's device pixel ratio;
  // sizes stay logical.
  virtual void setRatio(qreal ratio) { Ratio = ratio; }
  qreal Ratio = 1;

  int X = 0, Y = 0; // where the box was last drawn
  int Width = 0, Height = 0;
  int Ascent = 0;        // from the top to the baseline
  bool NewLine = false;  // the box starts a new line
  int Kind = 0;          // 0 text, 1 markup formula, 2 typed formula
  bool Selected = false; // drawn inverted
  QRect Rect;            // last drawn rectangle, for hit testing
};

class TTextMath : public TBoxMath {
public:
  // Measured with `font` on a device of `dpi` dots per inch. Without
  // `measure` the width stays kUnmeasured until measure() is called.
  TTextMath(const QString& text, const Font& font, int dpi, bool measure = true);
  void measure(int dpi);
  static constexpr int kUnmeasured = 1 << 28; // wider than any view
  void draw(Canvas& canvas, int x, int y) const override;
  QString Text;
  Font TextFont;
  bool RightToLeft = false; // the flow the box was laid out in
};

class TDirectMath : public TBoxMath {
public:
  // A formula in the calculator syntax at `fontSize` points.
  TDirectMath(const QString& formula, int fontSize);
  void draw(Canvas& canvas, int x, int y) const override;
  void setRatio(qreal ratio) override;
  const TMathDirect& direct() const { return Direct; }

private:
  TMathDirect Direct;
};

class TLatexMath : public TBoxMath {
public:
  // A formula in layout markup at `fontSize` points.
  TLatexMath(const QString& markup, int fontSize);
  void draw(Canvas& canvas, int x, int y) const override;
  void setRatio(qreal ratio) override;

private:
  FormulaTree Root;
};

enum TAlignView { Gauche, Droite };

struct TMarge {
  int Left = 6, Right = 20, Top = 6, Bottom = 6;
  bool operator==(const TMarge&) const = default;
};

struct TLigneArab {
  TAlignView Alignment = Gauche;
  int Top = 0, Height = 0, Bottom = 0;
  int Ascent = 0; // tallest box ascent
  int First = 0, Last = -1;
};

// Sender, SelectStart, SelectEnd, first and last visible box.
using TNotifyEventSelect =
    std::function<void(QObject* Sender, int SelectStart, int SelectEnd, int FerstV, int LastV)>;
using TNotifyEventViewHeight = std::function<void(QObject* Sender, int larg, int haut)>;

class QMenu;

class TMathArabView : public QAbstractScrollArea {
public:
  explicit TMathArabView(QWidget* parent = nullptr);
  ~TMathArabView() override;

  // ---- Content.
  // Reads the tagged text and appends its boxes; `clear` empties the view first.
  void AddRichText(const QString& text, bool clear);
  // One text box with the current font (an empty text adds nothing).
  void AddText(const QString& text, bool clear);
  // One formula box (calculator syntax) at the current font size.
  void AddFormula(const QString& text, bool clear);
  // One formula box written in layout markup.
  void AddLatex(const QString& markup, bool clear);
  void Clear();

  int BoxCount() const { return int(Boxes.size()); }
  const TBoxMath& Box(int i) const { return *Boxes[i]; }
  int LineCount() const { return int(Lignes.size()); }
  const TLigneArab& Line(int i) const { return Lignes[i]; }
  const Font& CurrentFont() const { return Current_; }

  // ---- Selection.
  void SelectRange(int from, int to, bool clearFirst);
  void SelectAll();
  void Deselect();
  int SelectStart() const { return SelectStart_; }
  int SelectEnd() const { return SelectEnd_; }
  int SelectedCount() const;
  // The selected boxes' text (formulas as typed), in reading order.
  QString SelectedText() const;

  // ---- Published properties.
  TPixelFormat PixelFormat() const { return PixelFormat_; }
  void setPixelFormat(TPixelFormat f);
  // The four values are plain fields; assigning a whole TMarge relayouts.
  TMarge Marge;
  void setMarge(const TMarge& m);
  int EspaceVert() const { return EspaceVert_; }
  void setEspaceVert(int v);
  int TextHeight() const { return TextHeight_; }
  TAlignView AlignView() const { return AlignView_; }
  void setAlignView(TAlignView a);
  const Font& FontInitial() const { return FontInitial_; }
  void setFontInitial(const Font& f);
  bool CanSelect() const { return CanSelect_; }
  void setCanSelect(bool v);
  bool AutoHeight() const { return AutoHeight_; }
  void setAutoHeight(bool v);

  TNotifyEventSelect OnSelectChange;
  TNotifyEventViewHeight OnHeightChange;
  std::function<void(QObject*)> OnClick;
  std::function<void(QObject*)> OnDblClick;
  QMenu* PopupMenu = nullptr; // shown on right click; not owned

  // Scroll position in steps of 10 pixels.
  int ScrollPos() const;
  void setScrollPos(int steps);
  static constexpr int kScrollStep = 10;
  static constexpr int kMinAutoHeight = 34;
  static constexpr int kEdgeScroll = 16;

  // Index of the first and last box of the lines visible now (-1 when none).
  int FirstVisible() const;
  int LastVisible() const;
  // The box under a point of the viewport (clamped inside the margins).
  int BoxAt(QPoint p) const;

  // Rebuilds the lines and repaints.
  void Relayout();
  const QImage& Picture() const { return Picture_; }
  // The ratio the view is drawn at: the screen's, or the one set (0: the screen's).
  qreal PictureRatio() const;
  void setPictureRatio(qreal ratio);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  void appendBox(std::unique_ptr<TBoxMath> box, bool newLine);
  void addTextPieces(const QString& text, bool& newLine);
  void buildLines();
  bool splitToFit(int i, int room, bool startsLine);
  void updateScroll();
  void render();
  void placeLine(const TLigneArab& line, int width);
  void fireSelect();
  void extendTo(QPoint p);
  int dpi() const;
  int formulaSize() const;

  std::vector<std::unique_ptr<TBoxMath>> Boxes;
  std::vector<TLigneArab> Lignes;
  Font FontInitial_;
  Font Current_;
  TPixelFormat PixelFormat_ = pf24bit;
  int EspaceVert_ = 3;
  int TextHeight_ = 0;
  TAlignView AlignView_ = Gauche;
  bool CanSelect_ = true;
  bool AutoHeight_ = false;
  int SelectStart_ = -2;
  int SelectEnd_ = -1;
  QImage Picture_;
  qreal PictureRatio_ = 0;
  // Mouse selection.
  bool Pressing_ = false;
  bool Moved_ = false;
  int Anchor_ = -1;
  bool InRelayout_ = false;
};
