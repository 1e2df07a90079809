#include "system/SystemAXProbe.h"

#include "core/policy/HostRules.h"
#include "core/system/ElementProbeBuilder.h"
#include "core/text/UnicodeScalars.h"

#include <QStringList>

namespace nemi {

namespace {

// The text of a sheet or dialog: levels (the sheet is level 0), elements,
// seconds and Unicode scalars.
constexpr std::size_t sheetTextLevels = 4;
constexpr std::size_t sheetTextNodes = 60;
constexpr double sheetTextBudget = 0.5;
constexpr qsizetype sheetTextLength = 2000;
// The label of a list's selected row: levels (the row is level 0) and
// elements.
constexpr std::size_t rowLabelLevels = 3;
constexpr std::size_t rowLabelNodes = 41;

const QString staticTextRole = QStringLiteral("AXStaticText");

bool isDialog(const std::optional<QString>& subrole)
{
    return subrole == QStringLiteral("AXDialog") || subrole == QStringLiteral("AXSystemDialog");
}

} // namespace

SystemAXProbe::SystemAXProbe(std::shared_ptr<Accessibility> accessibility, Uptime uptime)
    : accessibility_(std::move(accessibility))
    , uptime_(uptime ? std::move(uptime) : Uptime(steadySeconds))
{
}

template <typename T>
std::optional<T> SystemAXProbe::answer(AXAnswer<T> answer)
{
    if (answer) {
        return std::move(*answer);
    }
    if (answer.error() == AXFailure::cannotComplete) {
        hung_ = true;
    } else if (answer.error() == AXFailure::apiDisabled) {
        apiDisabled_ = true;
    }
    return std::nullopt;
}

std::optional<ElementProbe> SystemAXProbe::probe(AXAnswer<AXElement> element)
{
    const auto found = answer(std::move(element));
    if (!found || !*found) {
        return std::nullopt;
    }
    return ElementProbeBuilder::make(chain(*found));
}

std::optional<ElementProbe> SystemAXProbe::element(GlobalPoint at)
{
    hung_ = false;
    return probe(accessibility_->elementAt(at));
}

std::optional<ElementProbe> SystemAXProbe::focusedElement()
{
    hung_ = false;
    return probe(accessibility_->focusedElement());
}

std::vector<AXNodeInfo> SystemAXProbe::chain(const AXElement& from)
{
    const double deadline = uptime_() + probeBudget;
    std::vector<AXNodeInfo> nodes;
    AXElement element = from;
    while (nodes.size() < maxDepth && !hung_ && uptime_() <= deadline) {
        nodes.push_back(info(element));
        const auto parent = answer(accessibility_->related(element, AXRelation::parent));
        if (!parent || !*parent) {
            break;
        }
        element = *parent;
    }
    return nodes;
}

std::optional<QString> SystemAXProbe::urlHost(std::int32_t pid)
{
    hung_ = false;
    const double deadline = uptime_() + probeBudget;
    const auto app = answer(accessibility_->application(pid));
    if (!app || !*app) {
        return std::nullopt;
    }
    auto window = answer(accessibility_->related(*app, AXRelation::focusedWindow));
    if (!window || !*window) {
        window = answer(accessibility_->related(*app, AXRelation::mainWindow));
    }
    if (!window || !*window) {
        return std::nullopt;
    }
    std::vector<AXElement> level = {*window};
    std::size_t visited = 0;
    for (std::size_t depth = 0; depth < pageSearchLevels; ++depth) {
        if (level.empty() || visited >= maxWalk || hung_ || uptime_() > deadline) {
            return std::nullopt;
        }
        std::vector<AXElement> next;
        for (const AXElement& element : level) {
            if (visited >= maxWalk || hung_ || uptime_() > deadline) {
                return std::nullopt;
            }
            ++visited;
            if (string(element, AXText::role) == QStringLiteral("AXWebArea")) {
                if (const auto url = string(element, AXText::url)) {
                    if (const auto parsed = HostRules::parse(*url); parsed && parsed->host) {
                        return parsed->host;
                    }
                }
                continue;
            }
            for (AXElement& child : array(element, AXRelations::children)) {
                next.push_back(std::move(child));
            }
        }
        level = std::move(next);
    }
    return std::nullopt;
}

std::optional<QString> SystemAXProbe::string(const AXElement& element, AXText attribute)
{
    // An app that stopped answering would make every further read wait out
    // its time-out: the node keeps what it gave before.
    if (hung_) {
        return std::nullopt;
    }
    auto text = answer(accessibility_->text(element, attribute));
    if (!text || text->isEmpty()) {
        return std::nullopt;
    }
    return text;
}

std::vector<AXElement> SystemAXProbe::array(const AXElement& element, AXRelations relation)
{
    if (hung_) {
        return {};
    }
    std::vector<AXElement> elements = answer(accessibility_->relatedAll(element, relation)).value_or(std::vector<AXElement>{});
    std::erase(elements, nullptr);
    return elements;
}

AXNodeInfo SystemAXProbe::info(const AXElement& element)
{
    AXNodeInfo node;
    node.role = string(element, AXText::role);
    node.subrole = string(element, AXText::subrole);
    node.title = string(element, AXText::title);
    node.description = string(element, AXText::description);
    node.placeholder = string(element, AXText::placeholder);
    node.help = string(element, AXText::help);
    if (!hung_) {
        node.pid = answer(accessibility_->pid(element));
    }
    const QString role = node.role.value_or(QString());
    if (role == staticTextRole) {
        node.staticValue = string(element, AXText::value);
    }
    const bool isSheet = role == QStringLiteral("AXSheet");
    const bool isWindow = role == QStringLiteral("AXWindow");
    if (isSheet || isWindow) {
        node.defaultButton = defaultButtonLabel(element);
    }
    if (isSheet || (isWindow && isDialog(node.subrole))) {
        node.sheetText = staticText(element);
    }
    if (role == QStringLiteral("AXWebArea")) {
        node.url = string(element, AXText::url);
    }
    if (ElementProbeBuilder::isListRole(node.role)) {
        node.selectedRowLabel = selectedRowLabel(element);
    }
    return node;
}

std::optional<QString> SystemAXProbe::defaultButtonLabel(const AXElement& window)
{
    if (hung_) {
        return std::nullopt;
    }
    const auto button = answer(accessibility_->related(window, AXRelation::defaultButton));
    if (!button || !*button) {
        return std::nullopt;
    }
    if (auto title = string(*button, AXText::title)) {
        return title;
    }
    return string(*button, AXText::description);
}

std::optional<QString> SystemAXProbe::staticText(const AXElement& sheet)
{
    const double deadline = uptime_() + sheetTextBudget;
    QStringList texts;
    qsizetype length = 0;
    std::size_t visited = 0;
    std::vector<AXElement> level = {sheet};
    for (std::size_t depth = 0; depth < sheetTextLevels && !level.empty(); ++depth) {
        std::vector<AXElement> next;
        for (const AXElement& element : level) {
            if (visited >= sheetTextNodes || hung_ || length >= sheetTextLength || uptime_() > deadline) {
                return texts.isEmpty() ? std::nullopt : std::optional(texts.join(u'\n'));
            }
            ++visited;
            if (string(element, AXText::role) == staticTextRole) {
                auto text = string(element, AXText::value);
                if (!text) {
                    text = string(element, AXText::title);
                }
                if (text) {
                    length += unicodeScalarCount(*text);
                    texts.append(std::move(*text));
                }
            }
            for (AXElement& child : array(element, AXRelations::children)) {
                next.push_back(std::move(child));
            }
        }
        level = std::move(next);
    }
    return texts.isEmpty() ? std::nullopt : std::optional(texts.join(u'\n'));
}

std::optional<QString> SystemAXProbe::selectedRowLabel(const AXElement& list)
{
    const std::vector<AXElement> rows = array(list, AXRelations::selectedRows);
    if (rows.empty()) {
        return std::nullopt;
    }
    std::size_t examined = 0;
    std::vector<AXElement> level = {rows.front()};
    for (std::size_t depth = 0; depth < rowLabelLevels && !level.empty(); ++depth) {
        std::vector<AXElement> next;
        for (const AXElement& element : level) {
            if (examined >= rowLabelNodes || hung_) {
                return std::nullopt;
            }
            ++examined;
            if (auto title = string(element, AXText::title)) {
                return title;
            }
            if (auto description = string(element, AXText::description)) {
                return description;
            }
            if (string(element, AXText::role) == staticTextRole) {
                if (auto value = string(element, AXText::value)) {
                    return value;
                }
            }
            for (AXElement& child : array(element, AXRelations::children)) {
                next.push_back(std::move(child));
            }
        }
        level = std::move(next);
    }
    return std::nullopt;
}

} // namespace nemi
