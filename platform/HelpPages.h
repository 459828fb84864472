#pragma once
// The help of a program is one page, "Aide/index.htm" beside the program,
// with one section per topic; F1, the help menus and the dialogs' help keys
// open it on the section of what the user is looking at.
#include <QString>
#include <QUrl>
#include <functional>

class QObject;

// The help page of the running program (it may not exist).
QString helpIndexPath();
// When set, the page used instead (tests point at a missing one).
QString& helpIndexOverride();

// Opens the help page on the section whose id is `topic` (the beginning when
// empty) with the system's viewer. False, and nothing opened, when the page
// is not there.
bool openHelpTopic(const QString& topic);

// Where the page's address goes; by default the system's viewer. Tests
// replace it to see what would open.
std::function<void(const QUrl&)>& helpViewerHook();

// F1 pressed in `owner` or in any window it owns (its dialogs, even modal
// ones) opens the topic that `topic` names for the widget that has the key;
// `missing` is told, with that widget, when the page is not there. Lives as
// long as `owner`.
void installHelpKey(QObject* owner, std::function<QString(QObject* target)> topic,
                    std::function<void(QObject* target)> missing = {});
