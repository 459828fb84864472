/*
 * Builds the calculator's main window and connects its keys, menus and input to the TMCalc input
 * widget. The constructor builds the display, status panel and input first, then the button groups
 * laid out right to left, then the menus and dialogs. It wires MCalc1's result and error callbacks
 * and finally calls angleChanged, which needs the radio buttons and MCalc1 to exist. Buttons and
 * menu items all edit the input through Insert. Results and errors come back through gotResult,
 * gotCalcError and gotSyntaxError, which refresh both formula displays and the error panel and set
 * failed_, which HelpTopicFor reads. An event filter mirrors the physical keypad onto the
 * on-screen pad and opens the enlarged result screen on a double click.
 */
#include "Form1.h"

#include "CalcNames.h"
#include "CalculatorInput.h"

#include "AComp.h"
#include "FloatText.h"
#include "Form2.h"
#include "FrmEcran.h"
#include "Frmabout.h"
#include "HelpPages.h"
#include "MCalc.h"
#include "MathExpress.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSoundEffect>
#include <QUrl>
#include <QVBoxLayout>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it is called from this global-scope
// wrapper instead of the anonymous namespace below.
static void initNumeralisResources() {
  Q_INIT_RESOURCE(numeralis);
}

namespace {

// "تعذر حساب هذه العملية", packed as the control's messages are.
const char kCannotCompute[] =
    "\062\051\006\062\112\006\062\104\006\062\105\006\062\071\006\062\104\006\062\047\006\061\040"
    "\062\107\006\062\060\006\062\107\006\061\040\062\050\006\062\047\006\062\063\006\062\055\006"
    "\061\040\062\061\006\062\060\006\062\071\006\062\052\006";

// The formula display and its scroll holder both use this colour, so the area around the formula
// matches it.
constexpr TColor kDisplayBack = 9018778;
// Text colour given to the checked angle unit by angleChanged.
constexpr TColor kChosenUnit = rgbColor(0, 0, 160);

// Captions, hints and formulas in this file are UTF-8 literals with Arabic and French text;
// fromLatin1 is kept for ASCII-only object names and inserted text.
QString u8(const char* text) {
  return QString::fromUtf8(text);
}

// One look for every button of the keypad and the function groups: the kind
// of key decides the colour, the shape is shared.
const char kKeyStyle[] = R"(
QPushButton {
  border: 1px solid #7b8aa3; border-radius: 5px; padding: 2px 4px;
  font: bold 12pt "DejaVu Sans"; color: #1d2b45;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #dde4ef);
}
QPushButton[key="op"] { color: #0b3d91;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f3f7ff, stop:1 #c9d8f5); }
QPushButton[key="fn"] { font: bold 10pt "DejaVu Sans"; color: #174d2c;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f6fff5, stop:1 #cfe8cd); }
QPushButton[key="cst"] { color: #6b1f1f;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fff8f0, stop:1 #f1dcc4); }
QPushButton[key="eq"] { color: white; font: bold 14pt "DejaVu Sans";
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f0a040, stop:1 #d06a10); }
QPushButton:hover { border-color: #2d5bb9; }
QPushButton:pressed, QPushButton:checked { padding-top: 3px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #b9c6dc, stop:1 #e6ecf5); }
QPushButton[key="eq"]:pressed { background: #b85a0a; }
QPushButton:disabled { color: #9aa3b0; background: #eceff3; border-color: #c5ccd6; }
)";

// The object name matters: HelpTopicFor compares it with kGroupTopics, so renaming a group changes
// which help section its widgets open.
TAGroupBox* arabicGroup(const char* caption, const char* name) {
  auto* box = new TAGroupBox(u8(caption));
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

// The keypad and the function groups lay their keys out alike.
QGridLayout* keyGrid(QWidget* box) {
  auto* grid = new QGridLayout(box);
  // The 18-pixel top margin leaves room for the group caption above the first row of keys.
  grid->setContentsMargins(8, 18, 8, 8);
  grid->setSpacing(4);
  // Keys stay packed at the top centre instead of spreading out when the group grows taller.
  grid->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  return grid;
}

// The formula sheets of the "Memo" menu: item caption, formula.
struct MemoItem {
  const char* Caption;
  const char* Formula; // nullptr: the item does nothing
};

// Captions use superscripts for the menu, while formulas use the "^" syntax that MathExpress1
// draws when showMemo is called.
const MemoItem kIdentities[] = {
    {"(a+b)²", "(a+b)^2=a^2+2ab+b^2"},
    {"(a-b)²", "(a-b)^2=a^2-2ab+b^2"},
    {"(a+b)(a-b)", "(a+b)(a-b)=a^2-b^2"},
    {"a²-b²", "a^2-b^2=(a+b)(a-b)"},
    {"(a+b)³", "(a+b)^3=a^3+3a^2b+3ab^2+b^3"},
    {"(a-b)³", "(a-b)^3=a^3-3a^2b+3ab^2-b^3"},
    {"a³-b³", "a^3-b^3=(a-b)(a^2+ab+b^2)"},
    {"a³+b³", "a^3+b^3=(a+b)(a^2-ab+b^2)"},
    {"(a+b+c)²", "(a+b+c)^2=a^2+b^2+c^2+2ab+2ac+2bc"},
};
const MemoItem kDerivativesNormal[] = {
    {"sin(x)", "sin'(x)=cos(x)"},
    {"cos(x)", "cos'(x)=-sin(x)"},
    {"tan(x)", "tan'(x)=(tan(x))^2+1=1/(cos(x))^2"},
    {"ln(x)", "ln'(x)=1/x"},
    {"exp(x)", "(e^x)'=e^x"},
    {"x^n", "(x^n)'=n*x^(n-1)"},
    {"1/x", "(1/x)'=(-1)/(x^2)"},
    {"1/x^n", "(1/x^n)'=(-n)/(x^(n+1))"},
    {"rac(x)", "(rac(x))'=1/(2 rac(x))"},
};
const MemoItem kDerivativesComposed[] = {
    {"u(x)^n", "((u(x))^n)'=n*u'(x)*(u(x))^(n-1)"},
    {"ln(u(x))", "ln'(u(x))=(u'(x))/(u(x))"},
    {"exp(u(x))", "(e^(u(x)))'=u'(x)* e^(u(x))"},
    {"rac(u(x))", "(rac(u(x)))'=(u'(x))/(2 rac(u(x)))"},
};
const MemoItem kDerivativesOperations[] = {
    {"u(x)*v(x)", "(u(x)*v(x))'=u'(x)*v(x)+u(x)*v'(x)"},
    {"u(x)/v(x)", "((u(x))/(v(x)))'=(u'(x)*v(x)-u(x)*v'(x))/((v(x))^2)"},
};
// The "x^n" entry has no formula, so buildMenus creates its item without connecting it.
const MemoItem kPrimitivesNormal[] = {
    {"sin(x)", "sin(x) \\rightarrow  -cos(x)"},
    {"cos(x)", "cos(x) \\rightarrow  sin(x)"},
    {"1/x", "1/x \\rightarrow  ln(abs(x))"},
    {"1/x^n", "1/x^n \\rightarrow  (-n)/x^(n+1)"},
    {"x^n", nullptr},
    {"e^x", "e^x \\rightarrow  e^x"},
};
const MemoItem kPrimitivesComposed[] = {
    {"sin(ax+b)", "sin(ax+b) \\rightarrow  -1/a cos(ax+b)"},
    {"cos(ax+b)", "cos(ax+b) \\rightarrow  1/a sin(ax+b)"},
    {"(ax+b)^n", "(ax+b)^n \\rightarrow  1/(a(n+1))*(ax+b)^(n+1)"},
    {"1/(ax+b)^n", "1/(ax+b)^n \\rightarrow  (-1)/(a(n-1))*1/(ax+b)^(n-1)"},
    {"1/(ax+b)", "1/(ax+b) \\rightarrow  1/a ln(abs(ax+b))"},
    {"e^(ax+b)", "e^(ax+b) \\rightarrow  1/a e^(ax+b)"},
    {"u'(x)/u(x)", "(u'(x))/(u(x)) \\rightarrow  ln(abs(u(x)))"},
    {"u'x)*u(x)", "u'(x)*u(x) \\rightarrow  1/2 (u(x))^2"},
    {"u'(x)*u(x)^n", "u'(x)*(u(x))^n \\rightarrow  1/(n+1) (u(x))^(n+1)"},
    {"u'(x)*e^u(x)", "u'(x)*e^(u(x)) \\rightarrow  e^(u(x))"},
    {"u'(x)/rac(u(x))", "(u'(x))/rac(u(x)) \\rightarrow  2rac(u(x))"},
};

} // namespace

// Entry i is run by the menu item "exemple(i+1)"; buildMenus loops exactly 10 times, matching the
// array size.
const char* const TForm1::kExamples[10] = {
    "1/(rac(3)-1)-1/(rac(3)+1)",
    "(sin(pi/5)*cos(pi/3)+cos(pi/5)*sin(pi/3))/sin(8pi/15)",
    "(1^3+2^3+3^3+4^3+5^3)/((1+2+3+4+5)^2)",
    "1+1/(1+2/(1+3/(1+4/(1+5/(1+6/(1+7/(1+8/(1+9/10))))))))",
    "abs(8-7)/abs(5-pi)+abs((4-pi)/(pi-5))",
    "ln(e^10)+(ln(5)+ln(7))/ln(35)",
    "(rac(6+rac(11))+rac(6-rac(11)))^2",
    "rac(1+2/7+5/rac(13)-1)/(15+rac(2+rac(e+8/(7+rac(pi)))))",
    "rac(1+2/(3+ln(4+e^5/ln(6))))",
    "(1/rac(1+rac(9))+rac(4+5)/2)",
};

// Uses the engine's text for the code and falls back to the general message only when that text is
// empty.
QString TForm1::CalcErrorText(TCalcErr code) {
  QString text = TMCalc::CalcMessage(code);
  if (text.isEmpty()) {
    // DecodePacked yields UTF-16 code units, which are passed with an explicit length, so no
    // terminator is relied on.
    const std::u16string general = DecodePacked(kCannotCompute);
    text = QString::fromUtf16(general.data(), static_cast<qsizetype>(general.size()));
  }
  return text;
}

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
  // Resources are registered before the font below and the sound in playSound are read from them.
  initNumeralisResources();
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Numeralis"));

  // The program's own font, for this process only; nothing names its family.
  QFile font(QStringLiteral(":/numeralis/fnt1"));
  // If the font cannot be opened, no font is registered.
  if (font.open(QIODevice::ReadOnly)) fontId_ = QFontDatabase::addApplicationFontFromData(font.readAll());

  auto* central = new QWidget;
  central->setObjectName(QStringLiteral("Central"));
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(8, 6, 8, 8);
  layout->setSpacing(6);
  // Stretch factor 1 gives the display all extra vertical space, while the status and input rows
  // keep their size.
  layout->addWidget(buildDisplay(), 1);
  layout->addWidget(buildStatus());
  layout->addWidget(buildInput());

  // The groups read from right to left, as the captions do.
  auto* lower = new QWidget;
  // A style sheet set on the container cascades to every QPushButton inside it; each key's "key"
  // property then picks its colour rule.
  lower->setStyleSheet(QString::fromLatin1(kKeyStyle));
  auto* row = new QHBoxLayout(lower);
  // Right-to-left puts the first item added, the units column, at the right edge and the special
  // functions at the left.
  row->setDirection(QBoxLayout::RightToLeft);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  auto* unitsAndExtras = new QVBoxLayout;
  unitsAndExtras->addWidget(buildAngleUnits());
  unitsAndExtras->addWidget(buildConstants());
  unitsAndExtras->addWidget(buildExtras());
  unitsAndExtras->addStretch();
  row->addLayout(unitsAndExtras);
  row->addWidget(buildKeypad());
  row->addWidget(buildFunctions());
  row->addWidget(buildSpecialFunctions());
  layout->addWidget(lower);
  setCentralWidget(central);

  // Menu actions only dereference MCalc1 and Frmabout when triggered, so the dialogs can be
  // created after the menus.
  buildMenus();

  Form2 = new TForm2(this);
  FrmEcran = new TFrmEcran(this);
  Frmabout = new TFrmabout(this);

  // The callbacks are attached before any evaluation can happen, so every outcome reaches the
  // display and error panel.
  MCalc1->OnGetResult = [this](long double v) { gotResult(v); };
  MCalc1->OnErrCalc = [this](TCalcErr e) { gotCalcError(e); };
  MCalc1->OnErrExpress = [this](TErr_express e, int p) { gotSyntaxError(e, p); };
  // Called once here because the initial setChecked in buildAngleUnits runs before the toggled
  // connections exist; this pushes radian mode to MCalc1 and colours the checked label.
  angleChanged();

  // The first callback picks the help topic for the object that received the key. The second shows
  // the warning over the active modal dialog if there is one, otherwise over this window.
  installHelpKey(
      this, [this](QObject* target) { return HelpTopicFor(target); },
      [this](QObject*) {
        QMessageBox::warning(QApplication::activeModalWidget() ? QApplication::activeModalWidget() : this,
                             QStringLiteral("Numeralis"),
                             QStringLiteral("Les pages d'aide sont introuvables :\n%1")
                                 .arg(QDir::toNativeSeparators(helpIndexPath())));
      });
}

TForm1::~TForm1() {
  // Only a font that was registered, with a non-negative id, is removed.
  if (fontId_ >= 0) QFontDatabase::removeApplicationFont(fontId_);
}

QWidget* TForm1::buildDisplay() {
  auto* box = arabicGroup("شاشة عرض الصيغ و النتائج", "GroupDisplay");
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(6, 18, 6, 6);
  ScrollBox1 = new QScrollArea;
  ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
  ScrollBox1->setWidgetResizable(true);
  ScrollBox1->setMinimumHeight(230);
  auto* holder = new QWidget;
  holder->setObjectName(QStringLiteral("DisplayHolder"));
  auto* hl = new QHBoxLayout(holder);
  hl->setContentsMargins(8, 8, 8, 8);
  MathExpress1 = new TMathExpress;
  MathExpress1->setObjectName(QStringLiteral("MathExpress1"));
  MathExpress1->setFontName(QStringLiteral("Calibri"));
  MathExpress1->setFontSize(18);
  MathExpress1->setColor(clNavy);
  MathExpress1->setBackColor(kDisplayBack);
  MathExpress1->setFormule(QStringLiteral("0"));
  MathExpress1->setAutoPaint(true);
  MathExpress1->setToolTip(QStringLiteral("Double clic : affichage en grand"));
  // Filtering both the formula and its holder lets eventFilter catch a double click anywhere in
  // the display area.
  MathExpress1->installEventFilter(this);
  holder->installEventFilter(this);
  hl->addWidget(MathExpress1, 0, Qt::AlignCenter);
  ScrollBox1->setWidget(holder);
  // The holder is filled with the display colour so the margins around the formula match it;
  // ShowColorOptions updates this palette when the colour changes.
  QPalette pal = ScrollBox1->palette();
  pal.setColor(QPalette::Window, toQColor(kDisplayBack));
  holder->setAutoFillBackground(true);
  holder->setPalette(pal);
  l->addWidget(ScrollBox1);
  return box;
}

QWidget* TForm1::buildStatus() {
  auto* box = arabicGroup("لوحة الإخبار بالنتائج و الأخطاء", "GroupStatus");
  auto* l = new QHBoxLayout(box);
  l->setContentsMargins(8, 18, 8, 6);
  MathExpress2 = new TMathExpress;
  MathExpress2->setObjectName(QStringLiteral("MathExpress2"));
  MathExpress2->setFontSize(14);
  MathExpress2->setColor(clNavy);
  MathExpress2->setFormule(QStringLiteral("0"));
  MathExpress2->setAutoPaint(true);
  PanelErr = new QLabel;
  PanelErr->setObjectName(QStringLiteral("PanelErr"));
  // Right-to-left layout makes the Arabic messages start at the right edge of the panel.
  PanelErr->setLayoutDirection(Qt::RightToLeft);
  PanelErr->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
  QFont f(QStringLiteral("Tahoma"), 11);
  f.setBold(true);
  PanelErr->setFont(f);
  PanelErr->setMinimumWidth(320);
  PanelErr->setStyleSheet(QStringLiteral("color: #7a1010;"));
  l->addWidget(MathExpress2, 0, Qt::AlignLeft | Qt::AlignVCenter);
  l->addStretch();
  l->addWidget(PanelErr);
  return box;
}

QWidget* TForm1::buildInput() {
  auto* box = arabicGroup("أدخل العملية الرياضية المراد حسابها", "GroupInput");
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(6, 18, 6, 6);
  MCalc1 = new TMCalc;
  MCalc1->setObjectName(QStringLiteral("MCalc1"));
  QFont f(QStringLiteral("Tahoma"), 12);
  f.setBold(true);
  MCalc1->setFont(f);
  // The height fits two text lines plus 14 pixels for the frame and inner margins.
  MCalc1->setFixedHeight(QFontMetrics(f).lineSpacing() * 2 + 14);
  MCalc1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(MCalc1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { inputContextMenu(p); });
  // The undo state is cached from the signal because updateEditActions needs it whenever a menu
  // opens.
  connect(MCalc1, &QPlainTextEdit::undoAvailable, this, [this](bool on) { canUndo_ = on; });
  // Key events typed into the input pass through eventFilter, where mirrorKeypad lights the
  // matching on-screen key.
  MCalc1->installEventFilter(this);
  l->addWidget(MCalc1);
  return box;
}

QWidget* TForm1::buildAngleUnits() {
  auto* box = arabicGroup("وحدة قياس الزوايا", "GroupAngle");
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(8, 18, 8, 6);
  RadioRadian = new TARadioButton(u8("الراديان"));
  RadioRadian->setObjectName(QStringLiteral("RadioRadian"));
  RadioDegre = new TARadioButton(u8("الدرجة"));
  RadioDegre->setObjectName(QStringLiteral("RadioDegre"));
  RadioGrade = new TARadioButton(u8("الغراديان"));
  RadioGrade->setObjectName(QStringLiteral("RadioGrade"));
  // Checked before the toggled connections are made, so this emits no angleChanged call; the
  // constructor calls it later.
  RadioRadian->setChecked(true);
  for (TARadioButton* r : {RadioRadian, RadioDegre, RadioGrade}) {
    l->addWidget(r);
    // toggled fires for the button switched off and for the one switched on; acting only on the
    // second avoids two calls per change.
    connect(r, &QRadioButton::toggled, this, [this](bool on) {
      if (on) angleChanged();
    });
  }
  return box;
}

QWidget* TForm1::buildKeypad() {
  auto* box = arabicGroup("لوحة رقمية", "GroupKeypad");
  QGridLayout* grid = keyGrid(box);
  // i is both the slot in btnPad and the index into the inserted table; index 12 belongs to "=",
  // which never goes through pad, so its empty entry is never inserted.
  auto pad = [this](int i, const QString& caption, const char* hint, const char* key) {
    auto* b = new QPushButton(caption);
    b->setObjectName(QStringLiteral("btnPad%1").arg(i));
    b->setFixedSize(44, 34);
    // With no focus, a click leaves the keyboard focus and caret in MCalc1, so the text lands
    // where the user was typing.
    b->setFocusPolicy(Qt::NoFocus);
    b->setProperty("key", key);
    if (hint) b->setToolTip(u8(hint));
    connect(b, &QPushButton::clicked, this, [this, i] {
      // The table follows the indices mirrorKeypad uses: 0 to 9 for the digits, 10 "*", 11 "+", 13
      // "-", 14 ".", 15 "/".
      static const char* const inserted[16] = {"0", "1", "2", "3", "4", "5", "6", "7",
                                               "8", "9", "*", "+", "",  "-", ".", "/"};
      Insert(QString::fromLatin1(inserted[i]), TInsertKind::Plain);
    });
    btnPad[static_cast<size_t>(i)] = b;
    return b;
  };
  // The NumLock indicator sits above the keypad, as on a keyboard.
  LabelNumLock = new QLabel;
  LabelNumLock->setObjectName(QStringLiteral("LabelNumLock"));
  LabelNumLock->setAlignment(Qt::AlignCenter);
  LabelNumLock->setToolTip(QStringLiteral("Verr. Num"));
  grid->addWidget(LabelNumLock, 0, 0, 1, 4);
  // The label must exist first because setNumLock writes its text and style.
  setNumLock(true);
  const char* rows[4][4] = {{"7", "8", "9", "/"}, {"4", "5", "6", "*"}, {"1", "2", "3", "-"},
                            {"0", ".", "=", "+"}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      const QString k = QString::fromLatin1(rows[r][c]);
      QPushButton* b = nullptr;
      if (k == "=") {
        // "=" evaluates instead of inserting text, then gives focus back to the input.
        dyReturn = new QPushButton(QStringLiteral("="));
        dyReturn->setObjectName(QStringLiteral("dyReturn"));
        dyReturn->setFixedSize(44, 34);
        dyReturn->setFocusPolicy(Qt::NoFocus);
        dyReturn->setProperty("key", "eq");
        dyReturn->setToolTip(u8("اظغط على الزر لإنجاز العملية"));
        connect(dyReturn, &QPushButton::clicked, this, [this] {
          MCalc1->Evaluate();
          MCalc1->setFocus();
        });
        b = dyReturn;
      } else if (k == "/") {
        b = pad(15, QStringLiteral("÷"), "القسمة", "op");
      } else if (k == "*") {
        b = pad(10, QStringLiteral("×"), "الجذاء", "op");
      } else if (k == "-") {
        b = pad(13, QStringLiteral("−"), "الطرح أو المقابل", "op");
      } else if (k == "+") {
        b = pad(11, QStringLiteral("+"), "الجمع", "op");
      } else if (k == ".") {
        b = pad(14, QStringLiteral("."), "الفاصلة", "digit");
      } else {
        // toInt turns the digit caption into its index, so the "7" key is btnPad[7].
        b = pad(k.toInt(), k, nullptr, "digit");
      }
      // Rows start at 1 because row 0 holds the NumLock label.
      grid->addWidget(b, r + 1, c);
    }
  return box;
}

QPushButton* TForm1::functionButton(const char* name, const QString& caption, const char* hint,
                                    const QString& insert, TInsertKind kind) {
  auto* b = new QPushButton(caption);
  b->setObjectName(QString::fromLatin1(name));
  b->setFixedSize(58, 30);
  b->setFocusPolicy(Qt::NoFocus);
  b->setProperty("key", "fn");
  b->setToolTip(u8(hint));
  connect(b, &QPushButton::clicked, this, [this, insert, kind] { Insert(insert, kind); });
  return b;
}

std::vector<QPushButton*> TForm1::functionKeys(QWidget* box, const FunctionKey* keys, size_t n) {
  QGridLayout* grid = keyGrid(box);
  std::vector<QPushButton*> buttons;
  for (size_t i = 0; i < n; ++i) {
    const FunctionKey& k = keys[i];
    buttons.push_back(functionButton(k.Name, u8(k.Caption), k.Hint, u8(k.Insert), k.Kind));
    // The keys fill three columns, so key 7 goes to row 2, column 1.
    grid->addWidget(buttons.back(), static_cast<int>(i / 3), static_cast<int>(i % 3));
    // A key would only insert a name the check refuses (ash, ach, arcth):
    // the engine has no such function, so the key stays disabled.
    if (k.Kind == TInsertKind::Function && !IsCalcFunctionName(k.Insert)) buttons.back()->setEnabled(false);
  }
  return buttons;
}

QWidget* TForm1::buildFunctions() {
  auto* box = arabicGroup("دوال أساسية", "GroupFunctions");
  using K = TInsertKind;
  static const FunctionKey keys[] = {
      {"dyButton10", "sin", "دالة الجيب", "sin", K::Function},
      {"dyButton12", "cos", "دالة جيب التمام", "cos", K::Function},
      {"dyButton14", "tan", "دالة الظل", "tan", K::Function},
      {"dyButton3", "exp", "الدالة الأسية النبيرية", "exp", K::Function},
      {"dyButton4", "ln", "دالة اللوغاريتم النبيري", "ln", K::Function},
      {"dyButton6", "|x|", "دالة القيمة المطلقة", "abs", K::Function},
      {"dyButton13", "√x", "دالة الجذر المربع", "rac", K::Function},
      {"dyButton7", "∛x", "دالة الجذر المكعب", "racc", K::Function},
      {"dyButton5", "ⁿ√x", "دالة الجذر النوني", "", K::Plain},
      {"dyButton15", "x²", "دالة المربع", "²", K::Plain},
      {"dyButton9", "x³", "دالة المكعب", "³", K::Plain},
      {"dyButton2", "xʸ", "أس عدد حقيقي", "^", K::Plain},
  };
  const std::vector<QPushButton*> buttons = functionKeys(box, keys, std::size(keys));
  // The engine has no n-th root: its button stays disabled.
  buttons[8]->setEnabled(false);
  return box;
}

QWidget* TForm1::buildSpecialFunctions() {
  auto* box = arabicGroup("دوال خـــــاصة", "GroupSpecial");
  using K = TInsertKind;
  static const FunctionKey keys[] = {
      {"dyButton16", "arcsin", "الدالة العكسية لدالة الجيب", "arcsin", K::Function},
      {"dyButton20", "arccos", "الدالة العكسية لدالة جيب التمام", "arccos", K::Function},
      {"dyButton21", "arctan", "الدالة العكسية لدالة الظل", "arctan", K::Function},
      {"dyButton17", "sh", "sh(x)=(exp(x)-exp(-x))/2", "sh", K::Function},
      {"dyButton18", "ch", "ch(x)=(exp(x)+exp(-x))/2", "ch", K::Function},
      {"dyButton19", "th", "th(x)=sh(x)/ch(x)", "th", K::Function},
      {"dyButton22", "ash", "الدالة العكسية لدالة sh", "ash", K::Function},
      {"dyButton23", "ach", "الدالة العكسية لدالة ch", "ach", K::Function},
      {"dyButton24", "arcth", "الدالة العكسية لدالة th", "arcth", K::Function},
  };
  // functionKeys itself disables the keys whose names the engine refuses, so the returned list is
  // not needed here.
  functionKeys(box, keys, std::size(keys));
  return box;
}

QWidget* TForm1::buildConstants() {
  auto* box = arabicGroup("ثوابت رياضية", "GroupConstants");
  auto* l = new QHBoxLayout(box);
  l->setContentsMargins(8, 18, 8, 8);
  QPushButton* pi = functionButton("dyButton11", QStringLiteral("π"), "pi الثابتة", "pi",
                                   TInsertKind::Plain);
  QPushButton* e = functionButton("dyButton8", QStringLiteral("e"), "e الثابتة", "e",
                                  TInsertKind::Plain);
  for (QPushButton* b : {pi, e}) {
    // Replaces the "fn" property set by functionButton, so constants get their own colour rule.
    b->setProperty("key", "cst");
    l->addWidget(b);
  }
  return box;
}

QWidget* TForm1::buildExtras() {
  auto* box = arabicGroup("وظائف تكميلية", "GroupExtras");
  auto* l = new QHBoxLayout(box);
  l->setContentsMargins(8, 18, 8, 8);
  l->addWidget(functionButton("dyButton1", QStringLiteral("(...)"), "لوضع تعبير بين قوسين",
                              QStringLiteral("()"), TInsertKind::Parentheses));
  QPushButton* ans = functionButton("dyButton25", QStringLiteral("Ans"),
                                    "يمثل قيمة آخر عملية تم حسابها", QStringLiteral("Ans"),
                                    TInsertKind::Plain);
  ans->setProperty("key", "cst");
  l->addWidget(ans);
  return box;
}

void TForm1::buildMenus() {
  QMenuBar* bar = menuBar();
  // An empty key sequence leaves the action without a shortcut.
  auto action = [this](QMenu* menu, const QString& text, const QKeySequence& key,
                       std::function<void()> run) {
    QAction* a = menu->addAction(text);
    if (!key.isEmpty()) a->setShortcut(key);
    connect(a, &QAction::triggered, this, std::move(run));
    return a;
  };

  QMenu* file = bar->addMenu(QStringLiteral("Fichier"));
  file->setObjectName(QStringLiteral("MenuFichier"));
  // These items are added but hidden, so they never show in the File menu.
  for (const char* hidden : {"Ouvrire..", "Enregistrer", "Enregistrer sous..", "Formule"})
    file->addAction(QString::fromUtf8(hidden))->setVisible(false);
  action(file, QStringLiteral("Quitter"), {}, [this] { close(); });

  insertionMenu_ = bar->addMenu(QStringLiteral("Insertion"));
  insertionMenu_->setObjectName(QStringLiteral("MenuInsertion"));
  struct InsertItem {
    const char* Caption;
    const char* Text;
    TInsertKind Kind;
    QKeySequence Key;
  };
  // Each menu item inserts the same way as its button. The squared and cubed shortcuts need the
  // keypad modifier, so Ctrl with the main-row 2 or 3 does not trigger them.
  const InsertItem inserts[] = {
      {"( )", "()", TInsertKind::Parentheses, QKeySequence(Qt::CTRL | Qt::Key_5)},
      {"Ans", "Ans", TInsertKind::Plain, QKeySequence(Qt::CTRL | Qt::Key_I)},
      {"rac(...)", "rac", TInsertKind::Function, QKeySequence(Qt::CTRL | Qt::Key_R)},
      {"crac(...)", "racc", TInsertKind::Function, QKeySequence(Qt::CTRL | Qt::Key_F3)},
      {"abs(...)", "abs", TInsertKind::Function, QKeySequence(Qt::CTRL | Qt::Key_B)},
      {"ln", "ln", TInsertKind::Function, QKeySequence(Qt::CTRL | Qt::Key_L)},
      {"exp", "exp", TInsertKind::Function, QKeySequence(Qt::CTRL | Qt::Key_E)},
      {"sin(...)", "sin", TInsertKind::Function, QKeySequence(Qt::CTRL | Qt::Key_S)},
      {"cos(...)", "cos", TInsertKind::Function, QKeySequence(Qt::CTRL | Qt::Key_C)},
      {"tan(...)", "tan", TInsertKind::Function, QKeySequence(Qt::CTRL | Qt::Key_T)},
      {"...²", "²", TInsertKind::Plain, QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_2))},
      {"...³", "³", TInsertKind::Plain, QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_3))},
      {"...^", "^", TInsertKind::Plain, QKeySequence()},
      {"e", "e", TInsertKind::Plain, QKeySequence()},
      {"pi", "pi", TInsertKind::Plain, QKeySequence(Qt::CTRL | Qt::Key_P)},
  };
  for (const InsertItem& it : inserts) {
    const QString text = u8(it.Text);
    const TInsertKind kind = it.Kind;
    QAction* a = action(insertionMenu_, u8(it.Caption), it.Key, [this, text, kind] { Insert(text, kind); });
    // The object name comes from the inserted text, e.g. "Insert_rac".
    a->setObjectName(QStringLiteral("Insert_") + text);
  }

  QMenu* edit = bar->addMenu(QStringLiteral("Edition"));
  edit->setObjectName(QStringLiteral("MenuEdition"));
  undo_ = action(edit, QStringLiteral("Annuler"), QKeySequence(Qt::CTRL | Qt::Key_Z),
                 [this] { MCalc1->undo(); });
  edit->addSeparator();
  cut_ = action(edit, QStringLiteral("Couper"), QKeySequence(Qt::CTRL | Qt::Key_X),
                [this] { MCalc1->cut(); });
  // Ctrl+C belongs to "cos(...)" of the Insertion menu; in the input it still
  // copies, as every edit does.
  copy_ = action(edit, QStringLiteral("Copier\tCtrl+C"), {}, [this] { MCalc1->copy(); });
  paste_ = action(edit, QStringLiteral("Coller"), QKeySequence(Qt::CTRL | Qt::Key_V),
                  [this] { MCalc1->paste(); });
  delete_ = action(edit, QStringLiteral("Supprimer"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
                   [this] { MCalc1->textCursor().removeSelectedText(); });
  edit->addSeparator();
  selectAll_ = action(edit, QString::fromUtf8("Sélectionner tout"),
                      QKeySequence(Qt::CTRL | Qt::Key_A), [this] { MCalc1->selectAll(); });
  // Selection and undo state change between openings, so the enabled state is refreshed each time
  // the menu opens.
  connect(edit, &QMenu::aboutToShow, this, [this] { updateEditActions(); });

  QMenu* memo = bar->addMenu(QStringLiteral("Memo"));
  memo->setObjectName(QStringLiteral("MenuMemo"));
  // The lambda captures the formula pointer, not the item, and the pointers refer to string
  // literals, so the local fundamental array below can go out of scope while its item still works.
  auto sheet = [this](QMenu* menu, const MemoItem* items, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      QAction* a = menu->addAction(u8(items[i].Caption));
      const char* formula = items[i].Formula;
      if (formula) connect(a, &QAction::triggered, this, [this, formula] { showMemo(formula); });
    }
  };
  sheet(memo->addMenu(QString::fromUtf8("Identités remarquables")), kIdentities,
        std::size(kIdentities));
  QMenu* derivatives = memo->addMenu(QString::fromUtf8("Dérivés"));
  sheet(derivatives->addMenu(QStringLiteral("Normal")), kDerivativesNormal,
        std::size(kDerivativesNormal));
  sheet(derivatives->addMenu(QString::fromUtf8("Composé")), kDerivativesComposed,
        std::size(kDerivativesComposed));
  sheet(derivatives->addMenu(QString::fromUtf8("Opérations")), kDerivativesOperations,
        std::size(kDerivativesOperations));
  QMenu* primitives = memo->addMenu(QStringLiteral("Primitives"));
  sheet(primitives->addMenu(QStringLiteral("Normal")), kPrimitivesNormal,
        std::size(kPrimitivesNormal));
  sheet(primitives->addMenu(QString::fromUtf8("Composé")), kPrimitivesComposed,
        std::size(kPrimitivesComposed));
  QMenu* trigo = memo->addMenu(QString::fromUtf8("Trigonométrie"));
  const MemoItem fundamental[] = {{"Règle fondamentale", "(cos(x))²+(sin(x))²=1"}};
  sheet(trigo, fundamental, 1);
  // The trigonometry submenu is built but its entry in the Memo menu is hidden.
  trigo->menuAction()->setVisible(false);

  QMenu* options = bar->addMenu(QStringLiteral("Options"));
  options->setObjectName(QStringLiteral("MenuOptions"));
  QAction* colors = action(options, QStringLiteral("Couleurs"), {}, [this] { ShowColorOptions(); });
  colors->setObjectName(QStringLiteral("ActionCouleurs"));
  // The Options menu and its colour item are built but hidden from the menu bar.
  options->menuAction()->setVisible(false);

  QMenu* help = bar->addMenu(QStringLiteral("Aide"));
  help->setObjectName(QStringLiteral("MenuAide"));
  QMenu* examples = help->addMenu(QStringLiteral("Exemples"));
  for (int i = 0; i < 10; ++i) {
    QAction* a = action(examples, QStringLiteral("exemple%1").arg(i + 1), {},
                        [this, i] { MCalc1->CalcText(QString::fromLatin1(kExamples[i])); });
    a->setObjectName(QStringLiteral("exemple%1").arg(i + 1));
  }
  // Without the pages the items would point at nothing: they are offered
  // only when the pages are there.
  const bool hasHelp = QFileInfo(helpIndexPath()).isFile();
  AideContenu = action(help, QStringLiteral("Aide"), {}, [] { openHelpTopic({}); });
  AideErreurs = action(help, QStringLiteral("Messages d'erreur"), {},
                       [] { openHelpTopic(QStringLiteral("erreurs")); });
  for (QAction* a : {AideContenu, AideErreurs})
    a->setEnabled(hasHelp);
  action(help, QStringLiteral("A propos"), {}, [this] { Frmabout->exec(); });
}

// With "sin" and the selection "x+1" it inserts "sin(x+1)" with the caret after ")"; with no
// selection it inserts "sin()" and steps the caret back one place, between the parentheses.
void TForm1::Insert(const QString& text, TInsertKind kind) {
  QTextCursor cursor = MCalc1->textCursor();
  const QString selection = cursor.selectedText();
  const bool selected = cursor.hasSelection();
  QString inserted;
  int back = 0; // characters the caret stands before the end of the insertion
  switch (kind) {
  case TInsertKind::Function:
    inserted = text + QLatin1Char('(') + selection + QLatin1Char(')');
    back = selected ? 0 : 1;
    break;
  case TInsertKind::Parentheses:
    inserted = QLatin1Char('(') + selection + QLatin1Char(')');
    back = selected ? 0 : 1;
    break;
  case TInsertKind::Plain:
    inserted = text;
    break;
  }
  cursor.insertText(inserted);
  // insertText replaces any selection and leaves the cursor after the inserted text, so
  // subtracting back lands inside the parentheses.
  cursor.setPosition(cursor.position() - back);
  // The cursor is a copy, so the moved caret only takes effect once it is set back on the widget.
  MCalc1->setTextCursor(cursor);
  MCalc1->setFocus();
}

void TForm1::angleChanged() {
  // Radian is the default when neither of the other buttons is checked.
  TAngleMode mode = radian;
  if (RadioDegre->isChecked())
    mode = degree;
  else if (RadioGrade->isChecked())
    mode = gradian;
  MCalc1->setAngleMode(mode);
  // Only the checked unit gets the highlight colour; the others return to the default style.
  for (TARadioButton* r : {RadioRadian, RadioDegre, RadioGrade})
    r->setStyleSheet(r->isChecked() ? QStringLiteral("color: %1;").arg(toQColor(kChosenUnit).name())
                                    : QString());
}

namespace {
QString displayed(const QString& typed) {
  // The typed text goes through std::string as UTF-8 in both directions.
  return QString::fromStdString(CalculatorDisplayText(typed.toStdString()));
}
} // namespace

void TForm1::gotResult(long double value) {
  // Fifteen significant digits in general format, the same formatting as the command-line mode.
  const QString v = QString::fromStdString(formatGeneral(value, 15));
  MathExpress1->setFormule(displayed(MCalc1->toPlainText()) + QStringLiteral(" = ") + v);
  MathExpress2->setFormule(v);
  // Clears the panel with the engine's message for code 0 and resets failed_, so help for the
  // input no longer points to the error topic.
  PanelErr->setText(TMCalc::SyntaxMessage(0));
  failed_ = false;
}

void TForm1::gotCalcError(TCalcErr code) {
  // The typed expression stays on display with "!" in place of the value.
  MathExpress1->setFormule(displayed(MCalc1->toPlainText()) + QStringLiteral(" = !"));
  MathExpress2->setFormule(QStringLiteral("!"));
  PanelErr->setText(CalcErrorText(code));
  failed_ = true;
  playSound();
}

// The error position is ignored, and MathExpress1 keeps its previous formula.
void TForm1::gotSyntaxError(TErr_express code, int) {
  PanelErr->setText(TMCalc::SyntaxMessage(static_cast<int>(code)));
  MathExpress2->setFormule(QStringLiteral("!"));
  failed_ = true;
  playSound();
}

void TForm1::playSound() {
  // Played only where there is somewhere to play it.
  if (QMediaDevices::defaultAudioOutput().isNull()) return;
  // The effect is created on the first error and reused afterwards.
  if (!sound_) {
    sound_ = new QSoundEffect(this);
    sound_->setSource(QUrl(QStringLiteral("qrc:/numeralis/bip.wav")));
    sound_->setVolume(0.5f);
  }
  sound_->play();
}

void TForm1::showMemo(const char* formula) {
  // The memo formula replaces the display, and the next result overwrites it.
  MathExpress1->setFormule(u8(formula));
}

namespace {
// The sections of Aide/index.htm, by the part of the window that has the key.
const struct {
  const char* Group;
  const char* Topic;
} kGroupTopics[] = {
    {"GroupDisplay", "resultats"},  {"GroupStatus", "erreurs"},   {"GroupInput", "saisie"},
    {"GroupAngle", "angles"},       {"GroupKeypad", "touches"},   {"GroupFunctions", "fonctions"},
    {"GroupSpecial", "fonctions"},  {"GroupConstants", "constantes"}, {"GroupExtras", "constantes"},
};
const char kTopicErreurs[] = "erreurs";
const char kTopicSommaire[] = "sommaire";
} // namespace

const QStringList& TForm1::HelpTopics() {
  // Built once: the summary and error topics first, then each group topic once in table order,
  // giving sommaire, erreurs, resultats, saisie, angles, touches, fonctions, constantes.
  static const QStringList topics = [] {
    QStringList t{QLatin1String(kTopicSommaire), QLatin1String(kTopicErreurs)};
    for (const auto& g : kGroupTopics)
      if (!t.contains(QLatin1String(g.Topic))) t << QLatin1String(g.Topic);
    return t;
  }();
  return topics;
}

QString TForm1::HelpTopicFor(const QObject* target) const {
  // Walks from the target up through its parents, and the first match wins; e.g. a key inside
  // GroupKeypad resolves to "touches".
  for (const QObject* o = target; o; o = o->parent()) {
    // After a message, the input's help is what the message means.
    if (o == MCalc1 && failed_) return QLatin1String(kTopicErreurs);
    if (o == FrmEcran) return QStringLiteral("resultats");
    for (const auto& g : kGroupTopics)
      if (o->objectName() == QLatin1String(g.Group)) return QLatin1String(g.Topic);
    // The search stops at the main window, so anything with no matching ancestor falls back to the
    // summary.
    if (o == this) break;
  }
  return QLatin1String(kTopicSommaire);
}

void TForm1::ShowColorOptions() {
  // Only when Execute returns true is the holder's background copied from the display's new back
  // colour, so the margins keep matching the formula.
  if (Form2->Execute(*MathExpress1)) {
    QPalette pal = ScrollBox1->widget()->palette();
    pal.setColor(QPalette::Window, toQColor(MathExpress1->BackColor()));
    ScrollBox1->widget()->setPalette(pal);
  }
}

void TForm1::ShowResultScreen() {
  FrmEcran->ShowFormula(*MathExpress1);
}

void TForm1::updateEditActions() {
  // Copy, cut and delete need a selection; paste and select-all are left as they are.
  const bool selected = MCalc1->textCursor().hasSelection();
  copy_->setEnabled(selected);
  cut_->setEnabled(selected);
  delete_->setEnabled(selected);
  undo_->setEnabled(canUndo_);
}

void TForm1::inputContextMenu(const QPoint& pos) {
  QMenu menu(this);
  QMenu* insert = menu.addMenu(QStringLiteral("Insert"));
  insert->addActions(insertionMenu_->actions());
  menu.addSeparator();
  // These are the Edit menu's own QAction objects, so the state set by updateEditActions applies
  // in both menus.
  for (QAction* a : {undo_, cut_, copy_, paste_, delete_, selectAll_}) menu.addAction(a);
  updateEditActions();
  // pos is local to the input, hence mapToGlobal; exec blocks until the menu closes.
  menu.exec(MCalc1->mapToGlobal(pos));
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Focus is set after the base class shows the window, so typing goes straight to the input.
  MCalc1->setFocus();
}

void TForm1::setNumLock(bool on) {
  numLock_ = on;
  LabelNumLock->setText(on ? QStringLiteral("● Num") : QStringLiteral("○ Num"));
  LabelNumLock->setStyleSheet(on ? QStringLiteral("color: #1f8a2e; font-weight: bold;")
                                 : QStringLiteral("color: #8a8f98;"));
}

void TForm1::mirrorKeypad(QEvent* event) {
  // eventFilter only passes KeyPress and KeyRelease events, which makes the cast valid.
  auto* key = static_cast<QKeyEvent*>(event);
  // Auto-repeat is ignored so that a held key neither toggles NumLock repeatedly nor flickers the
  // button.
  if (key->isAutoRepeat()) return;
  const bool press = event->type() == QEvent::KeyPress;
  if (key->key() == Qt::Key_NumLock) {
    // NumLock toggles on press only; its release is ignored.
    if (press) setNumLock(!numLock_);
    return;
  }
  QPushButton* button = nullptr;
  if (key->key() == Qt::Key_Enter || key->key() == Qt::Key_Return) {
    // Enter or Return from either the keypad or the main keyboard lights the "=" key.
    button = dyReturn;
  } else if (key->modifiers() & Qt::KeypadModifier) {
    const int k = key->key();
    int index = -1;
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
      index = k - Qt::Key_0;
    else if (k == Qt::Key_Asterisk)
      index = 10;
    else if (k == Qt::Key_Plus)
      index = 11;
    else if (k == Qt::Key_Minus)
      index = 13;
    else if (k == Qt::Key_Period || k == Qt::Key_Comma)
      index = 14;
    else if (k == Qt::Key_Slash)
      index = 15;
    // A keypad digit means NumLock is on, so the indicator resyncs; e.g. keypad 5 sets it on and
    // lights btnPad[5].
    if (index >= 0 && index <= 9 && press) setNumLock(true);
    // The keypad's digit keys give movement keys while NumLock is off.
    switch (k) {
    case Qt::Key_Insert: case Qt::Key_End: case Qt::Key_Down: case Qt::Key_PageDown:
    case Qt::Key_Left: case Qt::Key_Clear: case Qt::Key_Right: case Qt::Key_Home:
    case Qt::Key_Up: case Qt::Key_PageUp: case Qt::Key_Delete:
      // A movement key carrying the keypad modifier means NumLock is off, so the indicator resyncs
      // the other way.
      if (press) setNumLock(false);
      break;
    default:
      break;
    }
    if (index >= 0) button = btnPad[static_cast<size_t>(index)];
  }
  // setDown only changes how the button looks and emits no click; the key itself still reaches
  // MCalc1.
  if (button) button->setDown(press);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == MCalc1 && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
    mirrorKeypad(event); // the key still goes on to the input
  // A double click on the formula or its holder opens the enlarged screen and is consumed.
  if ((watched == MathExpress1 || watched == ScrollBox1->widget()) &&
      event->type() == QEvent::MouseButtonDblClick) {
    ShowResultScreen();
    return true;
  }
  // All other events, including the mirrored keys, continue to their target.
  return QMainWindow::eventFilter(watched, event);
}
