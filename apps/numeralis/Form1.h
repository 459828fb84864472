#pragma once
// The calculator's main window "Numeralis": the typeset display of the
// expression and its value, the status line with its Arabic message, the
// input control, the angle unit, the keypad and the function buttons, and the
// menus (insertion, editing, formula sheets, examples, help).
#include "CalcExpress.h"
#include "utilscript.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QSoundEffect;
class TAGroupBox;
class TARadioButton;
class TForm2;
class TFrmEcran;
class TFrmabout;
class TMCalc;
class TMathExpress;

// How a text goes into the input (see Insert).
enum class TInsertKind { Function, Parentheses, Plain };

class TForm1 : public QMainWindow {
public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // Inserts at the caret of the input and gives it the focus with no
  // selection. A function wraps the selection as name(selection) with the
  // caret after ")", or gives name() with the caret between the parentheses;
  // parentheses do the same without a name; plain text replaces the
  // selection, the caret after it.
  void Insert(const QString& text, TInsertKind kind);

  // The ten examples of the "Aide" menu.
  static const char* const kExamples[10];

  // The message shown for an evaluation failure: the control's, or a general
  // one for the codes it has no message for.
  static QString CalcErrorText(TCalcErr code);

  // The id of the private font registered from the resources, or -1.
  int PrivateFontId() const { return fontId_; }
  // Whether the NumLock indicator shows NumLock on.
  bool NumLockOn() const { return numLock_; }

  TMathExpress* MathExpress1; // the display
  QScrollArea* ScrollBox1;
  TMathExpress* MathExpress2; // the status line's value
  QLabel* PanelErr;
  TMCalc* MCalc1;
  TARadioButton* RadioRadian;
  TARadioButton* RadioDegre;
  TARadioButton* RadioGrade;
  std::array<QPushButton*, 16> btnPad{}; // btnPad12 does not exist
  QPushButton* dyReturn;
  QLabel* LabelNumLock;

  TForm2* Form2;
  TFrmEcran* FrmEcran;
  TFrmabout* Frmabout;

  // Help: the section of Aide/index.htm that F1 opens for the widget that
  // has the key, and every section the program can open.
  QString HelpTopicFor(const QObject* target) const;
  static const QStringList& HelpTopics();
  QAction* AideContenu = nullptr; // "Aide": the help page
  QAction* AideErreurs = nullptr; // "Messages d'erreur": its section on the messages

  // Opens the colour dialog for the display.
  void ShowColorOptions();
  // Opens the result screen for the display.
  void ShowResultScreen();

protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QWidget* buildDisplay();
  QWidget* buildStatus();
  QWidget* buildInput();
  QWidget* buildAngleUnits();
  QWidget* buildKeypad();
  QWidget* buildFunctions();
  QWidget* buildSpecialFunctions();
  QWidget* buildConstants();
  QWidget* buildExtras();
  void buildMenus();
  QPushButton* functionButton(const char* name, const QString& caption, const char* hint,
                              const QString& insert, TInsertKind kind);
  // One key of a function group: object name, caption, hint, inserted text.
  struct FunctionKey {
    const char* Name;
    const char* Caption;
    const char* Hint;
    const char* Insert;
    TInsertKind Kind;
  };
  // Lays the keys out three to a row in the box, in order.
  std::vector<QPushButton*> functionKeys(QWidget* box, const FunctionKey* keys, size_t n);
  void angleChanged();
  void mirrorKeypad(QEvent* event);
  void setNumLock(bool on);
  void inputContextMenu(const QPoint& pos);
  void updateEditActions();
  void showMemo(const char* formula);
  void playSound();
  void gotResult(long double value);
  void gotCalcError(TCalcErr code);
  void gotSyntaxError(TErr_express code, int position);

  QMenu* insertionMenu_ = nullptr;
  QAction* undo_ = nullptr;
  QAction* cut_ = nullptr;
  QAction* copy_ = nullptr;
  QAction* paste_ = nullptr;
  QAction* delete_ = nullptr;
  QAction* selectAll_ = nullptr;
  bool canUndo_ = false;
  bool failed_ = false; // the last evaluation ended with a message
  bool numLock_ = true;
  int fontId_ = -1;
  QSoundEffect* sound_ = nullptr;
};
