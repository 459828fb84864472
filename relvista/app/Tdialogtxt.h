#pragma once
// "Texte à insérer": edits a free text of a plot window (position, links to
// curves and areas for its field codes) or a text that belongs to an object
// (a point legend: offsets and side, with a preview beside the point marker).
// Both uses share the template, its font, the orientation and the
// conditional display.
#include "Canvas.h"
#include "GCTexte.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;

class Tdialogtxt : public QDialog {
  Q_OBJECT
public:
  // A candidate of a link list: the line shown and the identifier it stands for.
  struct Candidate {
    QString line;
    std::string stamp;
  };
  // `curves` for the point, statistics and labels links; `regions` for the area link.
  Tdialogtxt(relvista::GCTexte& text, bool free, const QList<Candidate>& curves, const QList<Candidate>& regions,
             QWidget* parent = nullptr);

  // Stores the dialog's fields into the text (what "&Confirmer" does before closing).
  void store();
  // The help topic of the groups shown.
  int helpContext() const;
  // Opens the font dialog (limited to sizes 8 to 24); tests replace it.
  std::function<bool(Font& font)> chooseFont;
  // Draws the owner's point marker centred at (x, y) in the preview; none by default.
  std::function<void(Canvas& canvas, int x, int y)> drawMarker;
  // Renders the preview square of an object text.
  QImage previewImage() const;

  QLineEdit* templateEdit() const { return template_; }
  QLineEdit* orientationEdit() const { return orientation_; }
  QCheckBox* conditionalBox() const { return conditional_; }
  QGroupBox* conditionGroup() const { return conditionGroup_; }
  QPlainTextEdit* conditionsEdit() const { return conditions_; }
  QLineEdit* falseTextEdit() const { return falseText_; }
  QGroupBox* positionGroup() const { return positionGroup_; }
  QGroupBox* linksGroup() const { return linksGroup_; }
  QGroupBox* offsetGroup() const { return offsetGroup_; }
  QLineEdit* xEdit() const { return x_; }
  QLineEdit* yEdit() const { return y_; }
  QCheckBox* pixelBox() const { return pixels_; }
  // Links: 0 point, 1 area, 2 statistics, 3 labels.
  QCheckBox* linkBox(int i) const { return linkBoxes_[i]; }
  QComboBox* linkList(int i) const { return linkLists_[i]; }
  QLineEdit* pointNumberEdit() const { return pointNumber_; }
  QSpinBox* horizontalSpin() const { return offsetH_; }
  QSpinBox* verticalSpin() const { return offsetV_; }
  QRadioButton* rightRadio() const { return right_; }
  QRadioButton* leftRadio() const { return left_; }

signals:
  void helpRequested(int context);

protected:
  void showEvent(QShowEvent* e) override;

private:
  void changeFont(Font& font);
  void updatePreview();
  relvista::GCTexte& text_;
  bool free_;
  Font font_, falseFont_;
  QList<Candidate> curves_, regions_;
  QLineEdit* template_;
  QLineEdit* orientation_;
  QCheckBox* conditional_;
  QGroupBox* conditionGroup_;
  QPlainTextEdit* conditions_;
  QLineEdit* falseText_;
  QGroupBox* positionGroup_ = nullptr;
  QGroupBox* linksGroup_ = nullptr;
  QGroupBox* offsetGroup_ = nullptr;
  QLineEdit* x_ = nullptr;
  QLineEdit* y_ = nullptr;
  QCheckBox* pixels_ = nullptr;
  QCheckBox* linkBoxes_[4] = {};
  QComboBox* linkLists_[4] = {};
  QLineEdit* pointNumber_ = nullptr;
  QSpinBox* offsetH_ = nullptr;
  QSpinBox* offsetV_ = nullptr;
  QRadioButton* right_ = nullptr;
  QRadioButton* left_ = nullptr;
  QLabel* preview_ = nullptr;
};

// Font conversions for the font dialog.
QFont FontToQFont(const Font& font);
Font FontFromQFont(const QFont& qfont, TColor colour, int escapement);
