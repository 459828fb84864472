/*
 * Maps each one-curve operation code to a dialog description (title, field labels, starting
 * values, result-name prefix) and turns the dialog's fields into a UnaryOperationRequest. Codes
 * with an empty title ask nothing and go straight to RequestWithoutDialog. TParamOperation builds
 * one line edit per label. Confirmer and the keep button both run take(), which checks formula
 * fields by compiling them and other fields by evaluating them as constants, then applies checks
 * for particular codes. take() then copies the raw texts into params, and two switches reorder
 * parameters, rename and comment the result for particular codes. The request is stored for
 * request() or handed to the keeper.
 */
#include "TParamOperation.h"

#include "GCOperUnaire.h"

#include "Formula.h"
#include "GCOperations.h"
#include "ModelMessages.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

using relvista::UnaryOperationRequest;

namespace {

// L turns the UTF-8 literals into a QStringList. Each entry is {code, title, labels, defaults,
// prefix}. Codes run upward with gaps, and a code left out of the table gets the -1 entry from
// OperationDialogFor.
std::vector<OperationDialogSpec> buildSpecs() {
  auto L = [](std::initializer_list<const char*> l) {
    QStringList out;
    for (const char* s : l) out << QString::fromUtf8(s);
    return out;
  };
  return {
      {0, {}, {}, {}, QStringLiteral("Opposée de ")},
      {1, {}, {}, {}, QStringLiteral("Inverse de ")},
      {2, QStringLiteral("Puissance n-ième"), L({"n : puissance"}), L({"2"}), QStringLiteral("Puissance n-ième de ")},
      {3, {}, {}, {}, QStringLiteral("Valeur absolue de ")},
      {4, {}, {}, {}, QStringLiteral("Partie >0 de ")},
      {5, {}, {}, {}, QStringLiteral("Partie <0 de ")},
      {6, QStringLiteral("Ecrétage"), L({"valeur supérieure", "valeur inférieure"}), L({"1", "-1"}),
       QStringLiteral("Ecrétage de ")},
      {7, QStringLiteral("Multiplication par un réel"), L({"r : multiplicateur réel"}), L({"2"}), QStringLiteral(" x ")},
      {8, QStringLiteral("Périodisation"),
       L({"début de la période", "fin de la période", "début du tracé", "fin du tracé"}), L({"0", "1", "-5", "5"}),
       QStringLiteral("Périodisation de ")},
      {9, QStringLiteral("Décimation"),
       L({"Nombre de valeurs conservées", "Nombre de valeurs décimées", "Ordre: +1 (conserve d'abord) ou -1"}),
       L({"1", "1", "1"}), QStringLiteral("Décimation de ")},
      {11, QStringLiteral("Médianes mobiles"), L({"ordre (nbr. impair de valeurs)"}), L({"3"}),
       QStringLiteral("Médianes mobiles de ")},
      {12, QStringLiteral("Moyennes mobiles"), L({"ordre (nbr. de valeurs)"}), L({"3"}),
       QStringLiteral("Moyennes mobiles de ")},
      {13, QStringLiteral("Regression affine glissante"), L({"ordre (nbr. de valeurs)"}), L({"3"}),
       QStringLiteral("Regr. aff. glissante de ")},
      {14, {}, {}, {}, QStringLiteral("Développée de ")},
      {15, QStringLiteral("Podaire"), L({"abscisse du pôle", "ordonnée du pôle"}), L({"0", "0"}),
       QStringLiteral("Podaire de ")},
      {16, QStringLiteral("Transformation quelconque"), L({"X=f(x,y) nouvelle abscisse", "Y=g(x,y) nouvelle ordonnée"}),
       L({"X", "Y"}), QStringLiteral("Transformée de ")},
      {19, QStringLiteral("Symétrie orthogonale d'axe horizontal"), L({"Ordonnée de l'axe de symétrie"}), L({"0"}),
       QStringLiteral("Symétrique ortho. de ")},
      {20, QStringLiteral("Symétrie orthogonale d'axe vertical"), L({"Abscisse de l'axe de symétrie"}), L({"0"}),
       QStringLiteral("Symétrique ortho. de ")},
      {21, QStringLiteral("Symétrie orthogonale d'axe oblique"),
       L({"a: coefficient directeur de l'axe de symétrie", "b: ordonnée à l'origine de l'axe de symétrie"}),
       L({"1", "0"}), QStringLiteral("Symétrique ortho. de ")},
      {22, QStringLiteral("Symétrie centrale"), L({"Abscisse du centre de symétrie", "Ordonnée du centre de symétrie"}),
       L({"0", "0"}), QStringLiteral("Symétrique centrale de ")},
      {23, {}, {}, {}, QStringLiteral("Inverse complexe de ")},
      {24, QStringLiteral("Inversion géométrique"),
       L({"Abscisse du pôle d'inversion", "Ordonnée du pôle d'inversion", "Puissance de l'inversion"}),
       L({"0", "0", "1"}), QStringLiteral("Inverse géométrique de ")},
      {25, QStringLiteral("Translation"),
       L({"Première composante du vecteur translation", "Seconde composante du vecteur translation"}), L({"1", "0"}),
       QStringLiteral("Translatée de ")},
      {26, QStringLiteral("Rotation"),
       L({"Abscisse du centre de rotation", "Ordonnée du centre de rotation", "Angle de rotation (en degrés)"}),
       L({"0", "0", "90"}), QStringLiteral("Rotation de ")},
      {27, QStringLiteral("Homothétie"),
       L({"Abscisse du centre d'homothétie", "Ordonnée du centre d'homothétie", "Rapport d'homothétie"}),
       L({"0", "0", "2"}), QStringLiteral("Homothétique de ")},
      {28, QStringLiteral("Similitude"),
       L({"Abscisse du centre de similitude", "Ordonnée du centre de similitude", "Angle de la similitude (en degrés)",
          "Rapport de la similitude (>0)"}),
       L({"0", "0", "90", "2"}), QStringLiteral("Transformée par similitude de ")},
      {29, QStringLiteral("Affinité orthogonale d'axe Ox"), L({"Rapport d'affinité"}), L({"2"}),
       QStringLiteral("Affine orthogonale d'axe Ox de ")},
      {30, QStringLiteral("Affinité orthogonale d'axe Oy"), L({"Rapport d'affinité"}), L({"2"}),
       QStringLiteral("Affine orthogonale d'axe Oy de ")},
      {31, QStringLiteral("Affinité quelconque"),
       L({"Coefficient a", "Coefficient b", "Coefficient c", "Coefficient d", "Coefficient e", "Coefficient f"}),
       L({"1", "0", "0", "0", "1", "0"}), QStringLiteral("Transformée affine de ")},
      {32, QStringLiteral("Homographie"), L({"Coefficient a", "Coefficient b", "Coefficient c", "Coefficient d"}),
       L({"1", "0", "0", "1"}), QStringLiteral("Homographique de ")},
      {33, {}, {}, {}, QStringLiteral("Tranfo. de Joukowski de ")},
      {35, QStringLiteral("Projection orthogonale sur un axe horizontal"),
       L({"Ordonnée de l'axe horizontal", "Epaisseur des segments"}), L({"0", "1"}),
       QStringLiteral("Projection ortho. de ")},
      {36, QStringLiteral("Projection orthogonale sur un axe oblique"),
       L({"a : coefficient directeur de l'axe oblique", "b : ordonnée à l'origine de l'axe oblique"}), L({"1", "0"}),
       QStringLiteral("Projection ortho. de ")},
      {37, QStringLiteral("Projection orthogonale sur un axe vertical"), L({"Abscisse de l'axe vertical"}), L({"0"}),
       QStringLiteral("Projection ortho. de ")},
      {38, QStringLiteral("Transformée de Laplace"),
       L({"Valeur minimale de la variable p", "Valeur maximale de la variable p", "Pas du tracé"}),
       L({"0.1", "5", "0.1"}), QStringLiteral("Transfo. de Laplace de ")},
      {39, QStringLiteral("N-ième composée"), L({"n : itération"}), L({"2"}), QStringLiteral("N-ième composée de ")},
      {40, QStringLiteral("Transformation complexe quelconque"), L({"= f(z) <------ z"}), L({"Z"}),
       QStringLiteral("Transformée complexe de ")},
      {44, QStringLiteral("Lissage à noyau gaussien"),
       L({"Largeur de bande des x", "Ecart type du noyau"}), L({"1", "1"}), QStringLiteral("Lissage de ")},
      {45, QStringLiteral("Projection horizontale sur une courbe x=f(y)"), L({"x=f(y)="}), L({"Y"}),
       QStringLiteral("Projection de ")},
      {46, QStringLiteral("Projection verticale sur une courbe y=f(x)"), L({"y=f(x)="}), L({"X"}),
       QStringLiteral("Projection de ")},
      {47, {}, {}, {}, QStringLiteral("Enveloppe inférieure de ")},
      {48, {}, {}, {}, QStringLiteral("Enveloppe supérieure de ")},
      {49, {}, {}, {}, QStringLiteral("Composante en X de ")},
      {50, {}, {}, {}, QStringLiteral("Composante en Y de ")},
      {51, QStringLiteral("Blocage retard"), L({"Période"}), L({"1"}), QStringLiteral("Blocage retard de ")},
      {52, QStringLiteral("Blocage avance"), L({"Période"}), L({"1"}), QStringLiteral("Blocage avance de ")},
      {57, {}, {}, {}, QStringLiteral("Norme de ")},
      {58, QStringLiteral("Blocage mini"), L({"Période"}), L({"1"}), QStringLiteral("Blocage mini de ")},
      {59, QStringLiteral("Blocage moyenne"), L({"Période"}), L({"1"}), QStringLiteral("Blocage moyenne de ")},
      {60, QStringLiteral("Blocage maxi"), L({"Période"}), L({"1"}), QStringLiteral("Blocage maxi de ")},
      {61, QStringLiteral("Blocage médian"), L({"Période"}), L({"1"}), QStringLiteral("Blocage médian de ")},
      {62, QStringLiteral("Blocage quelconque"), L({"Période", "Fraction de la période"}), L({"1", "0.5"}),
       QStringLiteral("Blocage quelconque de ")},
  };
}

// Fields holding formulas rather than numbers.
bool isFormulaField(int code, int i) { return code == 16 || ((code == 40 || code == 45 || code == 46) && i == 0); }

} // namespace

const OperationDialogSpec& OperationDialogFor(int code) {
  // Function-local statics: the table is built once, on the first call, and the returned
  // references stay valid for the whole program.
  static const std::vector<OperationDialogSpec> specs = buildSpecs();
  // The fallback has an empty title and no labels, so a dialog built for an unknown code has no
  // fields.
  static const OperationDialogSpec none{-1, {}, {}, {}, {}};
  // Linear search: the first entry with a matching code is returned.
  for (const OperationDialogSpec& s : specs)
    if (s.code == code) return s;
  return none;
}

UnaryOperationRequest RequestWithoutDialog(int code) {
  UnaryOperationRequest rq;
  rq.code = code;
  // An unknown code gives an empty prefix.
  rq.prefix = OperationDialogFor(code).prefix.toStdString();
  // The complex inversion is the homography z -> 1/z.
  if (code == 23) rq.params = {"0", "1", "1", "0", "0", "0"};
  // The lower (47) and upper (48) envelopes take no fields and differ only by the sign in the
  // first parameter.
  if (code == 47) rq.params[0] = "-1";
  if (code == 48) rq.params[0] = "1";
  return rq;
}

TParamOperation::TParamOperation(int code, QWidget* parent) : QDialog(parent), code_(code) {
  const OperationDialogSpec& spec = OperationDialogFor(code);
  setWindowTitle(spec.title);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  for (int i = 0; i < spec.labels.size(); ++i) {
    // A label with no matching starting value begins at "0".
    auto* edit = new QLineEdit(spec.defaults.value(i, QStringLiteral("0")), this);
    edit->setMinimumWidth(200);
    form->addRow(new QLabel(spec.labels[i], this), edit);
    fields_.push_back(edit);
  }
  // Periodisation (code 8) gets an extra combo box, and take() stores its index in params[4].
  if (code == 8) {
    periodType_ = new QComboBox(this);
    periodType_->addItems({QStringLiteral("Type n°1"), QStringLiteral("Type n°2"), QStringLiteral("Type n°3")});
    form->addRow(new QLabel(QStringLiteral("Types de périodisation"), this), periodType_);
  }
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("&Annuler"), QDialogButtonBox::RejectRole);
  buttons->addButton(QStringLiteral("&Confirmer"), QDialogButtonBox::AcceptRole);
  // The keep button stays hidden until setKeeper gives it a function.
  keepButton_ = buttons->addButton(QStringLiteral("&Sauvegarder la transformation"), QDialogButtonBox::ActionRole);
  keepButton_->setVisible(false);
  // This runs the same checks as Confirmer, but the dialog stays open, and the keeper's answer is
  // not used here.
  connect(keepButton_, &QPushButton::clicked, this, [this] {
    if (keep_ && take()) keep_(request_);
  });
  // The call through the QDialog::accept pointer is virtual, so the override below runs and take()
  // checks the fields first.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

void TParamOperation::setKeeper(std::function<bool(const relvista::UnaryOperationRequest&)> keep) {
  keep_ = std::move(keep);
  // An empty function hides the button again.
  keepButton_->setVisible(static_cast<bool>(keep_));
}

void TParamOperation::accept() {
  // On failure the dialog stays open, with the message shown and focus on the faulty field where
  // one is named.
  if (take()) QDialog::accept();
}

bool TParamOperation::take() {
  // v holds the trimmed texts and num their values, in the same order; formula fields count as 0
  // in num.
  std::vector<std::string> v;
  std::vector<double> num;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const std::string text = fields_[i]->text().trimmed().toStdString();
    v.push_back(text);
    double value = 0;
    if (isFormulaField(code_, static_cast<int>(i))) {
      // Checked by compiling, with Y as the transformation reads it.
      relvista::FormulaNode n;
      // YIsArgument is a global read during compilation. It is set for every formula operation
      // except 16 and restored afterwards, so other compilations see their own setting.
      const bool saved = relvista::YIsArgument;
      relvista::YIsArgument = code_ != 16;
      const bool ok = relvista::CompileFormula(text, n);
      relvista::YIsArgument = saved;
      // The compiled tree serves only as a check, so it is freed at once.
      relvista::DisposeFormula(n);
      if (!ok) {
        relvista::ModelMessage("Erreur dans " + relvista::UnaryOperationName(code_) + " !");
        fields_[i]->setFocus();
        return false;
      }
    } else {
      // The global failure flag is cleared before evaluating, so only this field's failure counts.
      // It is cleared again after a failure so later evaluations do not inherit it.
      relvista::EvalFailed = false;
      value = relvista::EvaluateConstantText(text);
      // An empty field is refused even when evaluating it raises no failure.
      if (relvista::EvalFailed || text.empty()) {
        relvista::EvalFailed = false;
        // Fields are counted from 1 in the message, so the third field is reported as number 3.
        relvista::ModelMessage("Erreur dans coefficient n\xC2\xB0" + std::to_string(i + 1));
        fields_[i]->setFocus();
        return false;
      }
    }
    num.push_back(value);
  }
  // Decimation's first two fields are counts of values and must not be negative; its three labels
  // guarantee num[0] and num[1] exist.
  if (code_ == 9 && (num[0] < 0 || num[1] < 0)) {
    relvista::ModelMessage("Nombre de valeurs n\xC3\xA9gatif! Op\xC3\xA9ration impossible.");
    return false;
  }
  if (code_ == 44) {
    if (const std::string problem = relvista::GCOperUnaire::SmoothingProblem(num[0], num[1]); !problem.empty()) {
      relvista::ModelMessage(problem);
      // When the bandwidth is positive, the problem lies with the deviation and focus goes to the
      // second field; otherwise focus goes to the bandwidth.
      fields_[num[0] > 0 ? 1 : 0]->setFocus();
      return false;
    }
  }
  // The count is rounded first, so 0.4 becomes 0 and is refused, while 0.6 becomes 1 and passes.
  if (code_ == 39 && !(std::lround(num[0]) > 0)) {
    relvista::ModelMessage("n doit \xC3\xAAtre un entier strictement positif !");
    return false;
  }
  // Starting from the no-dialog request keeps its code, prefix and the envelope and inversion
  // defaults; then at most six field texts replace params in order.
  UnaryOperationRequest rq = RequestWithoutDialog(code_);
  for (std::size_t i = 0; i < v.size() && i < 6; ++i) rq.params[i] = v[i];
  // A field index past the last field reads as "0".
  auto at = [&](std::size_t i) { return i < v.size() ? v[i] : std::string("0"); };
  switch (code_) {
  // The multiplier text becomes the prefix itself; a field of 2.5 gives "2.5 x ".
  case 7: rq.prefix = at(0) + " x "; break;
  case 8: rq.params[4] = std::to_string(periodType_ ? periodType_->currentIndex() : 0); break;
  // Both affinities use the six-coefficient order of code 31, whose starting values are 1 0 0 0 1
  // 0. A ratio of 3 gives {1,0,0,0,3,0} for Ox and {3,0,0,0,1,0} for Oy.
  case 29: rq.params = {"1", "0", "0", "0", at(0), "0"}; break; // y scaled
  case 30: rq.params = {at(0), "0", "0", "0", "1", "0"}; break; // x scaled
  // The Laplace transform's three fields become the range and step of p, and all six params are
  // zeroed.
  case 38:
    rq.start = at(0), rq.end = at(1), rq.step = at(2);
    rq.params = {"0", "0", "0", "0", "0", "0"};
    break;
  // The smoothing's bandwidth and deviation go to positions 1 and 2, with zeros around them.
  case 44: rq.params = {"0", at(0), at(1), "0", "0", "0"}; break;
  default: break;
  }
  // Only these codes get a comment; the others keep the one from RequestWithoutDialog.
  switch (code_) {
  case 2: rq.comment = "n = " + at(0); break;
  case 6: rq.comment = "Sup = " + at(0) + " ; Inf = " + at(1); break;
  case 11: case 12: case 13: rq.comment = "Ordre = " + at(0); break;
  case 15: rq.comment = "P\xC3\xB4le = (" + at(0) + ";" + at(1) + ")"; break;
  case 19: rq.comment = "Axe y = " + at(0); break;
  case 20: rq.comment = "Axe x = " + at(0); break;
  case 21: rq.comment = "Axe y = (" + at(0) + ")x + (" + at(1) + ")"; break;
  case 22: rq.comment = "Centre = (" + at(0) + ";" + at(1) + ")"; break;
  case 25: rq.comment = "Vecteur : (" + at(0) + ";" + at(1) + ")"; break;
  case 29: case 30: rq.comment = "rapport = " + at(0); break;
  case 39: rq.comment = "N = " + at(0); break;
  default: break;
  }
  // request_ changes only when every check passes, so a failed take() leaves the previous request
  // in place.
  request_ = rq;
  return true;
}
