#include "tools/browser/BrowserControl.h"

#include "core/policy/LegacyBrowserGuard.h"
#include "core/text/Wording.h"
#include "core/tools/browser/BrowserRules.h"
#include "system/SystemAXProbe.h"
#include "tools/PermissionCenter.h"

#include <algorithm>

namespace nemi {

namespace {

qsizetype scalarCount(const QString& text)
{
    return text.toUcs4().size();
}

QString orTheButton(const QString& label)
{
    return label.isEmpty() ? QStringLiteral("The button") : label;
}

} // namespace

BrowserControl::BrowserControl(Surroundings surroundings)
    : s_(std::move(surroundings))
    , focus_(s_.desktop, s_.clock)
{
    if (!s_.appID) {
        s_.appID = [](QStringView id) { return id.toString(); };
    }
}

std::function<bool()> BrowserControl::accessibilityOf(const PermissionCenter& permissions)
{
    return [&permissions] { return permissions.snapshot().accessibility == PermissionState::granted; };
}

ToolReply BrowserControl::needsAccessibility()
{
    return ToolReply::refused(ToolOutcome::needsPermission,
        Wording::forLinux(u"Accessibility is not allowed for Nemi (System Settings, Privacy & Security)."));
}

ToolReply BrowserControl::noBrowser()
{
    return ToolReply::failed(QStringLiteral("No supported browser is open."));
}

std::optional<BrowserControl::Running> BrowserControl::runningBrowser()
{
    const std::optional<AppContext> front = s_.desktop->frontmost();
    const std::optional<QString> frontID
        = front && front->bundleID ? std::optional(s_.appID(*front->bundleID)) : std::nullopt;
    const std::optional<QString> defaultID = s_.defaultBrowser ? s_.defaultBrowser() : std::nullopt;
    QStringList running;
    std::vector<std::int32_t> pids;
    for (const WindowEntry& window : s_.desktop->windowList()) {
        if (window.pid < 1 || !window.appID || std::find(pids.begin(), pids.end(), window.pid) != pids.end()) {
            continue;
        }
        pids.push_back(window.pid);
        running.append(s_.appID(*window.appID));
    }
    const std::optional<QString> chosen = BrowserRules::chooseBrowser(
        frontID, defaultID ? std::optional(s_.appID(*defaultID)) : std::nullopt, running);
    if (!chosen) {
        return std::nullopt;
    }
    for (qsizetype i = 0; i < running.size(); ++i) {
        if (BrowserRules::supported(running[i]) == chosen) {
            return Running{*chosen, pids[static_cast<std::size_t>(i)]};
        }
    }
    // The app in front, though it shows no window in the list.
    if (front && front->pid && frontID && BrowserRules::supported(*frontID) == chosen) {
        return Running{*chosen, *front->pid};
    }
    return std::nullopt;
}

std::optional<AXElement> BrowserControl::prepare(const Running& browser)
{
    s_.desktop->activate(AppContext{browser.bundleID, browser.pid, std::nullopt});
    const AXAnswer<AXElement> app = s_.accessibility->application(browser.pid);
    return app ? std::optional(*app) : std::nullopt;
}

AppContext BrowserControl::context(const Running& browser)
{
    SystemAXProbe probe(s_.accessibility);
    return AppContext{browser.bundleID, browser.pid, probe.urlHost(browser.pid)};
}

std::optional<QString> BrowserControl::text(const AXElement& element, AXText attribute)
{
    const AXAnswer<QString> value = s_.accessibility->text(element, attribute);
    return value ? std::optional(*value) : std::nullopt;
}

std::vector<AXElement> BrowserControl::children(const AXElement& element, Walk* walk)
{
    AXAnswer<std::vector<AXElement>> found = s_.accessibility->relatedAll(element, AXRelations::children);
    if (!found) {
        if (walk && found.error() == AXFailure::cannotComplete) {
            walk->hung = true;
        }
        return {};
    }
    return std::move(*found);
}

QStringList BrowserControl::labels(const AXElement& element)
{
    QStringList found;
    for (const AXText attribute : {AXText::title, AXText::description, AXText::value}) {
        if (std::optional<QString> label = text(element, attribute)) {
            found.append(*label);
        }
    }
    return BrowserRules::distinct(found);
}

QString BrowserControl::joinedLabel(const AXElement& element)
{
    return labels(element).join(u' ');
}

std::optional<AXElement> BrowserControl::find(const AXElement& root, Walk& walk, int depth, const Test& test)
{
    if (walk.budget < 1 || depth > maxDepth || walk.hung) {
        return std::nullopt;
    }
    --walk.budget;
    const AXAnswer<QString> role = s_.accessibility->text(root, AXText::role);
    if (!role && role.error() == AXFailure::cannotComplete) {
        walk.hung = true;
        return std::nullopt;
    }
    if (test(root, role.value_or(QString()))) {
        return root;
    }
    for (const AXElement& child : children(root, &walk)) {
        if (std::optional<AXElement> hit = find(child, walk, depth + 1, test)) {
            return hit;
        }
        if (walk.budget <= 0 || walk.hung) {
            break;
        }
    }
    return std::nullopt;
}

bool BrowserControl::press(
    const std::function<bool(const QString&)>& labelTest, const std::optional<AXElement>& root, bool perform)
{
    std::optional<AXElement> from = root;
    if (!from) {
        const std::optional<Running> browser = runningBrowser();
        from = browser ? prepare(*browser) : std::nullopt;
    }
    if (!from) {
        return false;
    }
    Walk walk;
    const std::optional<AXElement> found = find(*from, walk, 0, [&](const AXElement& element, const QString& role) {
        return BrowserRules::isPressable(role) && labelTest(joinedLabel(element));
    });
    if (!found) {
        return false;
    }
    return !perform || s_.accessibility->press(*found).has_value();
}

bool BrowserControl::matches(const Button& button, const QString& trimmed, const AXElement& element, const QString& role)
{
    if (button.kind == Button::Kind::skipAd) {
        return BrowserRules::isSkipAd(role, labels(element));
    }
    return BrowserRules::isPressable(role) && joinedLabel(element).contains(trimmed, Qt::CaseInsensitive);
}

BrowserControl::Look BrowserControl::look(const Button& button, double wait, const CancelToken& cancel)
{
    const bool labelled = button.kind == Button::Kind::labelled;
    const QString trimmed = button.text.trimmed();
    if (labelled && trimmed.isEmpty()) {
        return ToolReply::refused(ToolOutcome::invalidArgs, QStringLiteral("label is required"));
    }
    if (labelled && BrowserRules::blocks(trimmed)) {
        return ToolReply::refused(
            ToolOutcome::blocked, QStringLiteral("Buying, paying, deleting and password buttons are off limits."));
    }
    if (!s_.accessibilityAllowed()) {
        return needsAccessibility();
    }
    const std::optional<Running> browser = runningBrowser();
    if (!browser) {
        return noBrowser();
    }
    std::optional<AXElement> app = prepare(*browser);
    const double deadline = s_.clock->now() + wait;
    std::optional<AXElement> found;
    while (true) {
        if (!app) {
            if (const AXAnswer<AXElement> reread = s_.accessibility->application(browser->pid)) {
                app = *reread;
            }
        }
        Walk walk;
        found = app ? find(*app, walk, 0, [&](const AXElement& element, const QString& role) {
            return matches(button, trimmed, element, role);
        })
                    : std::nullopt;
        if (found || s_.clock->now() >= deadline) {
            break;
        }
        if (s_.clock->wait(cancel, lookPoll)) {
            return ToolReply::cancelled();
        }
    }
    if (!found) {
        if (labelled) {
            return ToolReply::failed(QStringLiteral("No button or link called ") + trimmed + QStringLiteral(" was found."));
        }
        QString text = QStringLiteral("There is no Skip button on the page");
        if (wait > 0) {
            text += QStringLiteral(" after waiting ") + QString::number(static_cast<long long>(wait))
                + QStringLiteral(" seconds");
        }
        return ToolReply::failed(text + QStringLiteral(". There may be no ad, or it cannot be skipped yet."));
    }
    const QString label = joinedLabel(*found);
    const QString role = text(*found, AXText::role).value_or(QString());
    if (const auto refusal = LegacyBrowserGuard::press(label, role, context(*browser))) {
        return ToolReply::refused(ToolOutcome::blocked, refusal->message);
    }
    const QString success = labelled ? QStringLiteral("Clicked ") + trimmed + u'.' : QStringLiteral("Pressed ") + label + u'.';
    const AXAnswer<GlobalRect> frame = s_.accessibility->frame(*found);
    const double foundAt = s_.clock->now();
    return Target{label, frame && frame->w > 0 && frame->h > 0 ? std::optional(*frame) : std::nullopt,
        [this, element = *found, label, role, success, running = *browser, foundAt] {
            return pressTarget(element, label, role, success, running, foundAt);
        }};
}

ToolReply BrowserControl::pressTarget(const AXElement& element, const QString& label, const QString& role,
    const QString& success, const Running& browser, double foundAt)
{
    if (s_.clock->now() - foundAt > staleAfter) {
        const QString now = joinedLabel(element);
        if (now != label) {
            return ToolReply::failed(QStringLiteral("The button changed before the cat reached it, so nothing was pressed."));
        }
        if (const auto refusal = LegacyBrowserGuard::press(now, role, context(browser))) {
            return ToolReply::refused(ToolOutcome::blocked, refusal->message);
        }
    }
    const AXAnswer<void> pressed = s_.accessibility->press(element);
    if (!pressed) {
        // A press the app did not answer in time still reaches it when it
        // catches up, so it must not be reported as not done.
        if (pressed.error() == AXFailure::cannotComplete) {
            return ToolReply::failed(orTheButton(label)
                + QStringLiteral(" may have been pressed, but the page did not answer. Check before pressing it again."));
        }
        return ToolReply::failed(orTheButton(label) + QStringLiteral(" was gone before it could be pressed."));
    }
    return ToolReply::ok(success);
}

ToolReply BrowserControl::readPage()
{
    if (!s_.accessibilityAllowed()) {
        return needsAccessibility();
    }
    const std::optional<Running> browser = runningBrowser();
    if (!browser) {
        return noBrowser();
    }
    QStringList lines;
    if (const std::optional<AXElement> app = prepare(*browser)) {
        if (const std::optional<QString> title = text(*app, AXText::title); title && !title->isEmpty()) {
            lines.append(QStringLiteral("window: ") + *title);
        }
        Walk walk;
        collectLabels(*app, walk, 0, lines);
    }
    if (lines.isEmpty()) {
        return ToolReply::ok(QStringLiteral("The browser has nothing I can read yet."));
    }
    return ToolReply::ok(lines.mid(0, readLines).join(u'\n'));
}

void BrowserControl::collectLabels(const AXElement& element, Walk& walk, int depth, QStringList& lines)
{
    if (walk.budget < 1 || depth > maxDepth || lines.size() >= readLines || walk.hung) {
        return;
    }
    --walk.budget;
    const AXAnswer<QString> role = s_.accessibility->text(element, AXText::role);
    if (!role && role.error() == AXFailure::cannotComplete) {
        walk.hung = true;
        return;
    }
    if (role == u"AXButton" || role == u"AXLink") {
        const QString label = joinedLabel(element);
        if (scalarCount(label) >= 2 && !lines.contains(label)) {
            lines.append(label);
        }
    }
    for (const AXElement& child : children(element, &walk)) {
        collectLabels(child, walk, depth + 1, lines);
    }
}

std::optional<ToolReply> BrowserControl::toFront(
    const Running& browser, const CancelToken& cancel, const QString& nothingDone)
{
    if (focus_.bringToFront(AppContext{browser.bundleID, browser.pid, std::nullopt}, cancel)) {
        return std::nullopt;
    }
    if (cancel.isCancelled()) {
        return ToolReply::cancelled();
    }
    return ToolReply::failed(QStringLiteral("The browser did not come to the front, so nothing was ") + nothingDone + u'.');
}

ToolReply BrowserControl::type(const QString& text, const CancelToken& cancel)
{
    if (text.isEmpty()) {
        return ToolReply::refused(ToolOutcome::invalidArgs, QStringLiteral("text is required"));
    }
    if (!s_.accessibilityAllowed()) {
        return needsAccessibility();
    }
    // Without a browser the text would go to whatever app has the keyboard.
    const std::optional<Running> browser = runningBrowser();
    if (!browser) {
        return noBrowser();
    }
    if (std::optional<ToolReply> notInFront = toFront(*browser, cancel, QStringLiteral("typed"))) {
        return *notInFront;
    }
    SystemAXProbe probe(s_.accessibility);
    const std::optional<ElementProbe> focused = probe.focusedElement();
    if (focused && focused->isSecureField()) {
        return ToolReply::refused(
            ToolOutcome::secureField, QStringLiteral("The focused field is a password field, so nothing was typed."));
    }
    if (const auto refusal = LegacyBrowserGuard::type(text, focused, context(*browser), s_.secureInput->active())) {
        return ToolReply::refused(ToolOutcome::blocked, refusal->message);
    }
    for (const char32_t character : text.toUcs4()) {
        s_.events->type(character);
    }
    s_.events->returnSpareKeys();
    return ToolReply::ok(QStringLiteral("Typed."));
}

ToolReply BrowserControl::pressKey(const QString& name, const CancelToken& cancel)
{
    const std::optional<int> code = BrowserRules::keyCode(name);
    if (!code) {
        return ToolReply::refused(ToolOutcome::unsupported, QStringLiteral("That key is not available in the browser tool."));
    }
    if (!s_.accessibilityAllowed()) {
        return needsAccessibility();
    }
    const std::optional<Running> browser = runningBrowser();
    if (!browser) {
        return noBrowser();
    }
    if (std::optional<ToolReply> notInFront = toFront(*browser, cancel, QStringLiteral("pressed"))) {
        return *notInFront;
    }
    SystemAXProbe probe(s_.accessibility);
    const std::optional<ElementProbe> focused = probe.focusedElement();
    if (const auto refusal = LegacyBrowserGuard::key(name, focused, context(*browser), s_.secureInput->active())) {
        return ToolReply::refused(ToolOutcome::blocked, refusal->message);
    }
    postKey(*code);
    return ToolReply::ok(QStringLiteral("Pressed ") + name + u'.');
}

void BrowserControl::postKey(int keyCode)
{
    const std::uint32_t keysym = BrowserRules::keysym(keyCode);
    s_.events->key(keysym, true);
    s_.events->key(keysym, false);
}

} // namespace nemi
