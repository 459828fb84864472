#pragma once
// The parameter dialog of the one-curve operations: one dialog whose title,
// fields and result name come from the operation's entry in a table, checked
// on confirmation, and turned into the request that sets up the result curve.
#include "OperationSetup.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QLineEdit;
class QComboBox;
class QPushButton;

// What an operation asks: its dialog title (empty when it asks nothing), the
// labels and starting values of its fields, and the prefix of the result's name.
struct OperationDialogSpec {
  int code = 0;
  QString title;
  QStringList labels;
  QStringList defaults;
  QString prefix;
};

// The entry of an operation code; code -1 when the code has none.
const OperationDialogSpec& OperationDialogFor(int code);

// The request of an operation that asks nothing.
relvista::UnaryOperationRequest RequestWithoutDialog(int code);

class TParamOperation : public QDialog {
  Q_OBJECT
public:
  explicit TParamOperation(int code, QWidget* parent = nullptr);

  QLineEdit* field(int i) const { return fields_.at(static_cast<std::size_t>(i)); }
  int fieldCount() const { return static_cast<int>(fields_.size()); }
  QComboBox* periodType() const { return periodType_; }
  // The request built from the fields after a confirmation.
  const relvista::UnaryOperationRequest& request() const { return request_; }

  void accept() override;
  // Shows "&Sauvegarder la transformation": the fields checked, the request is
  // handed to `keep`, which tells whether it was kept.
  void setKeeper(std::function<bool(const relvista::UnaryOperationRequest&)> keep);
  QPushButton* keepButton() const { return keepButton_; }

private:
  // Checks the fields and builds the request; false with the message told.
  bool take();

  int code_;
  std::vector<QLineEdit*> fields_;
  QComboBox* periodType_ = nullptr;
  relvista::UnaryOperationRequest request_;
  QPushButton* keepButton_ = nullptr;
  std::function<bool(const relvista::UnaryOperationRequest&)> keep_;
};
