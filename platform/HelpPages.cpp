/*
 * Finds the program's help page and opens it at a topic through a replaceable hook. F1 presses
 * reach it through an application-wide event filter that checks which window owns the focused
 * widget.
 */
#include "HelpPages.h"
#include "ShippedFiles.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>

QString& helpIndexOverride() {
  static QString path;
  return path;
}

QString helpIndexPath() {
  // A set override wins even when its file does not exist.
  if (!helpIndexOverride().isEmpty()) return helpIndexOverride();
  return shippedPath(QStringLiteral("Aide/index.htm"));
}

std::function<void(const QUrl&)>& helpViewerHook() {
  static std::function<void(const QUrl&)> hook;
  return hook;
}

bool openHelpTopic(const QString& topic) {
  const QString index = helpIndexPath();
  if (!QFileInfo(index).isFile()) return false;
  QUrl url = QUrl::fromLocalFile(index);
  // The topic becomes the URL's fragment, "#topic", which is the section the viewer shows.
  if (!topic.isEmpty()) url.setFragment(topic);
  if (helpViewerHook())
    helpViewerHook()(url);
  else
    QDesktopServices::openUrl(url);
  return true;
}

namespace {

// Sits on the application: a shortcut of the main window would not see the
// key while a modal dialog has it, and every dialog would need its own.
class HelpKeyFilter : public QObject {
public:
  HelpKeyFilter(QObject* owner, std::function<QString(QObject*)> topic, std::function<void(QObject*)> missing)
      : QObject(owner), owner_(owner), topic_(std::move(topic)), missing_(std::move(missing)) {
    QCoreApplication::instance()->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject* target, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !target->isWidgetType()) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Only F1 alone or from the keypad is taken; Shift+F1 and other combinations pass on.
    if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    if (!owns(target)) return false;
    // The key is consumed even when the page is missing, so no other handler sees it.
    if (!openHelpTopic(topic_ ? topic_(target) : QString()) && missing_) missing_(target);
    return true;
  }

private:
  // Dialogs are children of the window that opened them.
  bool owns(const QObject* target) const {
    // Walks up the parent chain from the focused widget.
    for (const QObject* o = target; o; o = o->parent())
      if (o == owner_) return true;
    return false;
  }

  QObject* owner_;
  std::function<QString(QObject*)> topic_;
  std::function<void(QObject*)> missing_;
};

} // namespace

void installHelpKey(QObject* owner, std::function<QString(QObject* target)> topic,
                    std::function<void(QObject* target)> missing) {
  // The filter is a child of owner, which deletes it.
  new HelpKeyFilter(owner, std::move(topic), std::move(missing));
}
