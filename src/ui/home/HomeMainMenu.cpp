#include "ui/home/HomeMainMenu.h"

#include "core/app/MenuKeyEquivalent.h"
#include "core/chat/AppVersion.h"
#include "model/AppModel.h"
#include "model/ports/ConversationStorePort.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QGridLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSpacerItem>
#include <QTextEdit>

namespace nemi {

namespace {

constexpr int aboutWidth = 320;

// The standard keys, in the desktop's words (Command is Ctrl here).
QString command(const char* key, bool shift = false)
{
    const QString text = MenuKeyEquivalent{QString::fromLatin1(key), false, false, true}.text();
    return shift ? text.left(text.lastIndexOf(u'+') + 1) + QStringLiteral("Shift+") + text.mid(text.lastIndexOf(u'+') + 1)
                 : text;
}

// What a text widget with the keyboard can do of an edit command right now.
bool textCan(QWidget* widget, const QString& what)
{
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        const bool shown = line->echoMode() == QLineEdit::Normal;
        if (what == u"undo") return line->isUndoAvailable();
        if (what == u"redo") return line->isRedoAvailable();
        if (what == u"cut") return shown && line->hasSelectedText() && !line->isReadOnly();
        if (what == u"copy") return shown && line->hasSelectedText();
        if (what == u"paste") return !line->isReadOnly();
        return !line->text().isEmpty();
    }
    QTextDocument* document = nullptr;
    bool selection = false;
    bool readOnly = true;
    if (auto* text = qobject_cast<QTextEdit*>(widget)) {
        document = text->document();
        selection = text->textCursor().hasSelection();
        readOnly = text->isReadOnly();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        document = plain->document();
        selection = plain->textCursor().hasSelection();
        readOnly = plain->isReadOnly();
    }
    if (!document) {
        return false;
    }
    if (what == u"undo") return !readOnly && document->isUndoAvailable();
    if (what == u"redo") return !readOnly && document->isRedoAvailable();
    if (what == u"cut") return selection && !readOnly;
    if (what == u"copy") return selection;
    if (what == u"paste") return !readOnly;
    return !document->isEmpty();
}

// The text widget with the keyboard, which takes the edit commands.
QWidget* focusedText()
{
    QWidget* focus = QApplication::focusWidget();
    const bool text = qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus)
        || qobject_cast<QPlainTextEdit*>(focus);
    return text ? focus : nullptr;
}

} // namespace

HomeMainMenu::HomeMainMenu(Parts parts, QObject* parent)
    : QObject(parent)
    , model_(parts.model)
    , showWindow_(std::move(parts.showWindow))
    , quit_(std::move(parts.quit))
{
    // A disabled action's shortcut never fires, so an item enabled only by
    // a change since the last check (a chat just deleted) must be checked
    // as its key comes: the key's ShortcutOverride goes to the focused
    // widget before any shortcut is looked up.
    qApp->installEventFilter(this);
}

bool HomeMainMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && bar_ && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == bar_->window()) {
        validate();
    }
    return QObject::eventFilter(watched, event);
}

QMenuBar* HomeMainMenu::build(QMainWindow& window)
{
    auto* bar = new QMenuBar(&window);
    appMenu(*bar, window);
    fileMenu(*bar, window);
    editMenu(*bar);
    viewMenu(*bar);
    windowMenu(*bar, window);
    // Takes the old bar's place and deletes it.
    window.setMenuBar(bar);
    bar_ = bar;
    for (QAction* top : bar->actions()) {
        if (QMenu* menu = top->menu()) {
            connect(menu, &QMenu::aboutToShow, this, &HomeMainMenu::validate);
        }
    }
    validate();
    return bar;
}

QAction* HomeMainMenu::item(QMenu& menu, const QString& title, const QString& keys, std::function<void()> run)
{
    QAction* action = menu.addAction(title);
    if (!keys.isEmpty()) {
        action->setShortcut(QKeySequence(keys, QKeySequence::PortableText));
    }
    connect(action, &QAction::triggered, this, [this, action, run = std::move(run)] {
        // A shortcut fires without the menu opening: check it now.
        validate();
        if (action->isEnabled()) {
            run();
        }
    });
    return action;
}

QMenu* HomeMainMenu::appMenu(QMenuBar& bar, QMainWindow& window)
{
    QMenu* menu = bar.addMenu(QStringLiteral("Nemi"));
    QPointer<QMainWindow> target(&window);
    item(*menu, QStringLiteral("About Nemi"), {}, [target] {
        if (!target) {
            return;
        }
        auto* about = new QMessageBox(target);
        about->setAttribute(Qt::WA_DeleteOnClose);
        about->setWindowTitle(QStringLiteral("About Nemi"));
        about->setIconPixmap(target->windowIcon().pixmap(64, 64));
        const QString version = QCoreApplication::applicationVersion();
        about->setText(QStringLiteral("Nemi"));
        about->setInformativeText(
            AppVersion::text(version.isEmpty() ? std::nullopt : std::optional<QString>(version), std::nullopt));
        // Its two short lines would make a box whose title bar cannot show
        // its title and buttons whole.
        if (auto* grid = qobject_cast<QGridLayout*>(about->layout())) {
            grid->addItem(new QSpacerItem(aboutWidth, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                grid->columnCount());
        }
        about->open();
    });
    menu->addSeparator();
    item(*menu, QStringLiteral("Settings…"), command(","), [this] { openSettings(); });
    menu->addSeparator();
    // No desktop here hides an application: its window goes down instead.
    item(*menu, QStringLiteral("Hide Nemi"), command("h"), [target] {
        if (target) {
            target->showMinimized();
        }
    });
    menu->addSeparator();
    item(*menu, QStringLiteral("Quit Nemi"), command("q"), [this] { quit_(); });
    return menu;
}

QMenu* HomeMainMenu::fileMenu(QMenuBar& bar, QMainWindow& window)
{
    QMenu* menu = bar.addMenu(QStringLiteral("File"));
    item(*menu, QStringLiteral("New Chat"), command("n"), [this] { newChat(); });
    item(*menu, QStringLiteral("Rename Chat…"), {}, [this] { renameChat(); })->setData(QStringLiteral("openChat"));
    item(*menu, QStringLiteral("Delete Chat"), {}, [this] { deleteChat(); })->setData(QStringLiteral("openChat"));
    menu->addSeparator();
    QPointer<QMainWindow> target(&window);
    item(*menu, QStringLiteral("Close Window"), command("w"), [target] {
        if (target) {
            target->close();
        }
    });
    return menu;
}

QMenu* HomeMainMenu::editMenu(QMenuBar& bar)
{
    QMenu* menu = bar.addMenu(QStringLiteral("Edit"));
    const auto editItem = [&](const QString& title, const QString& keys, const QString& what) {
        item(*menu, title, keys, [this, what] { edit(what); })->setData(what);
    };
    editItem(QStringLiteral("Undo"), command("z"), QStringLiteral("undo"));
    editItem(QStringLiteral("Redo"), command("z", true), QStringLiteral("redo"));
    menu->addSeparator();
    editItem(QStringLiteral("Cut"), command("x"), QStringLiteral("cut"));
    editItem(QStringLiteral("Copy"), command("c"), QStringLiteral("copy"));
    editItem(QStringLiteral("Paste"), command("v"), QStringLiteral("paste"));
    editItem(QStringLiteral("Select All"), command("a"), QStringLiteral("selectAll"));
    menu->addSeparator();
    item(*menu, QStringLiteral("Find Chats"), command("f"), [this] { find(); });
    return menu;
}

QMenu* HomeMainMenu::viewMenu(QMenuBar& bar)
{
    QMenu* menu = bar.addMenu(QStringLiteral("View"));
    int number = 1;
    for (const HomeTab tab : allCases<HomeTab>) {
        item(*menu, rawValue(tab), command(QByteArray::number(number++).constData()), [this, tab] { selectTab(tab); });
    }
    return menu;
}

QMenu* HomeMainMenu::windowMenu(QMenuBar& bar, QMainWindow& window)
{
    QMenu* menu = bar.addMenu(QStringLiteral("Window"));
    QPointer<QMainWindow> target(&window);
    item(*menu, QStringLiteral("Minimize"), command("m"), [target] {
        if (target) {
            target->showMinimized();
        }
    });
    item(*menu, QStringLiteral("Zoom"), {}, [target] {
        if (target) {
            target->isMaximized() ? target->showNormal() : target->showMaximized();
        }
    });
    return menu;
}

void HomeMainMenu::openSettings()
{
    model_.setTab(HomeTab::settings);
    showWindow_();
}

void HomeMainMenu::newChat()
{
    model_.conversations().newChat();
    model_.setTab(HomeTab::chats);
}

void HomeMainMenu::renameChat()
{
    model_.renameOpenChat();
}

void HomeMainMenu::deleteChat()
{
    if (const std::optional<QString> open = model_.conversations().currentConversationID()) {
        model_.deleteChat(*open);
    }
}

void HomeMainMenu::find()
{
    model_.setTab(HomeTab::chats);
    model_.requestSearchFocus();
}

void HomeMainMenu::selectTab(HomeTab tab)
{
    model_.setTab(tab);
}

bool HomeMainMenu::canEdit(const QString& what) const
{
    if (QWidget* text = focusedText()) {
        return textCan(text, what);
    }
    return what == u"undo" && model_.undoManager().canUndo();
}

void HomeMainMenu::edit(const QString& what)
{
    if (QWidget* text = focusedText()) {
        QMetaObject::invokeMethod(text, what.toLatin1().constData());
        return;
    }
    if (what == u"undo") {
        model_.undoManager().undo();
    }
}

void HomeMainMenu::validate()
{
    if (!bar_) {
        return;
    }
    const bool chatOpen = model_.conversations().currentConversationID().has_value();
    for (QAction* top : bar_->actions()) {
        QMenu* menu = top->menu();
        if (!menu) {
            continue;
        }
        for (QAction* action : menu->actions()) {
            const QString what = action->data().toString();
            if (what == u"openChat") {
                action->setEnabled(chatOpen);
            } else if (!what.isEmpty()) {
                action->setEnabled(canEdit(what));
            }
            if (what == u"undo") {
                const bool modelUndo = !focusedText() && model_.undoManager().canUndo();
                action->setText(modelUndo ? model_.undoManager().undoMenuItemTitle() : QStringLiteral("Undo"));
            }
        }
    }
}

} // namespace nemi
