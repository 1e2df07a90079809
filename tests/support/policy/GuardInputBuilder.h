#pragma once

#include "core/policy/GuardInput.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

#include <optional>
#include <utility>
#include <vector>

namespace nemi::test {

inline std::optional<QString> text(const char* value)
{
    return value ? std::optional(QString::fromUtf8(value)) : std::nullopt;
}

// An app by id, with the page host in front when it is a browser.
inline AppContext app(const char* bundleID, const char* host = nullptr)
{
    return AppContext{text(bundleID), std::nullopt, text(host)};
}

// An element by role and label.
inline ElementProbe element(const char* role, const char* label = nullptr)
{
    ElementProbe probe;
    probe.role = text(role);
    probe.label = text(label);
    return probe;
}

inline PointContext point(std::optional<AppContext> owner, std::optional<ElementProbe> element,
    const char* ocrText = nullptr, const char* ocrContext = nullptr)
{
    return PointContext{std::move(owner), std::move(element), text(ocrText), text(ocrContext)};
}

// A GuardInput written as the step and the facts that matter to a case.
// `covered()` gives the task an active lease that already covers every app
// and page host the input names, so a case reaches the commit questions.
class GuardInputBuilder {
public:
    explicit GuardInputBuilder(ComputerAction action)
        : m_input{GuardedAction{GuardedAction::Computer{std::move(action)}}}
    {
    }
    explicit GuardInputBuilder(GuardedAction action)
        : m_input{std::move(action)}
    {
    }

    static GuardInputBuilder screenshot() { return GuardInputBuilder(ComputerAction{ComputerAction::Screenshot{}}); }
    static GuardInputBuilder click(ClickKind kind = ClickKind::left)
    {
        return GuardInputBuilder(ComputerAction{ComputerAction::Click{kind, PixelPoint{40, 40}, {}}});
    }
    static GuardInputBuilder drag()
    {
        return GuardInputBuilder(ComputerAction{ComputerAction::Drag{PixelPoint{10, 10}, PixelPoint{90, 90}, {}}});
    }
    static GuardInputBuilder move() { return GuardInputBuilder(ComputerAction{ComputerAction::MouseMove{{5, 5}}}); }
    static GuardInputBuilder mouseDown() { return GuardInputBuilder(ComputerAction{ComputerAction::MouseDown{}}); }
    static GuardInputBuilder mouseUp() { return GuardInputBuilder(ComputerAction{ComputerAction::MouseUp{}}); }
    static GuardInputBuilder type(const QString& typed)
    {
        return GuardInputBuilder(ComputerAction{ComputerAction::Type{typed}});
    }
    static GuardInputBuilder key(const QString& chord, std::int64_t times = 1)
    {
        return GuardInputBuilder(ComputerAction{ComputerAction::Key{chord, times}});
    }
    static GuardInputBuilder holdKey(const QString& chord)
    {
        return GuardInputBuilder(ComputerAction{ComputerAction::HoldKey{chord, 1.0}});
    }
    static GuardInputBuilder paste(const QString& pasted)
    {
        return GuardInputBuilder(GuardedAction{GuardedAction::PasteText{pasted}});
    }
    static GuardInputBuilder openURL(const QString& url)
    {
        return GuardInputBuilder(GuardedAction{GuardedAction::OpenURL{url}});
    }
    static GuardInputBuilder openApp(const char* name, const char* bundleID)
    {
        return GuardInputBuilder(GuardedAction{GuardedAction::OpenApp{text(name), text(bundleID)}});
    }

    GuardInputBuilder& front(AppContext app)
    {
        m_input.frontmost = std::move(app);
        return *this;
    }
    GuardInputBuilder& at(PointContext context)
    {
        m_input.targets.push_back(std::move(context));
        return *this;
    }
    GuardInputBuilder& focus(ElementProbe element)
    {
        m_input.focused = std::move(element);
        return *this;
    }
    GuardInputBuilder& focusOwner(AppContext app)
    {
        m_input.focusedOwner = std::move(app);
        return *this;
    }
    GuardInputBuilder& secureInput()
    {
        m_input.secureEventInput = true;
        return *this;
    }
    GuardInputBuilder& resolved(const char* bundleID)
    {
        m_input.resolvedBundleID = text(bundleID);
        return *this;
    }
    GuardInputBuilder& goal(const QString& goal)
    {
        m_input.goal = goal;
        return *this;
    }
    GuardInputBuilder& tier(RiskTier tier)
    {
        m_input.serverTier = tier;
        return *this;
    }
    GuardInputBuilder& screen(const QString& screenText)
    {
        m_input.screenText = screenText;
        return *this;
    }
    GuardInputBuilder& clipboard(ClipboardFacts facts)
    {
        m_input.clipboard = std::move(facts);
        return *this;
    }
    GuardInputBuilder& lease(TaskLease lease)
    {
        m_input.lease = std::move(lease);
        return *this;
    }
    // An active lease of the given apps (lease keys) and hosts.
    GuardInputBuilder& lease(const QStringList& bundles, const QStringList& hosts = {})
    {
        return lease(TaskLease(QStringLiteral("task"), bundles, hosts, std::nullopt));
    }
    GuardInputBuilder& covered()
    {
        m_covered = true;
        return *this;
    }
    // Changes the lease (made by covered() or lease()) once it exists.
    template <typename Change>
    GuardInputBuilder& withLease(Change change)
    {
        m_leaseChanges.push_back(change);
        return *this;
    }

    GuardInput build() const
    {
        GuardInput input = m_input;
        if (m_covered) {
            QStringList bundles;
            QStringList hosts;
            const auto add = [&](const std::optional<AppContext>& app) {
                if (app) {
                    bundles.append(app->leaseKey());
                    if (app->urlHost) {
                        hosts.append(*app->urlHost);
                    }
                }
            };
            add(input.frontmost);
            add(input.focusedOwner);
            for (const PointContext& context : input.targets) {
                add(context.owner);
                if (context.element && context.element->urlHost) {
                    hosts.append(*context.element->urlHost);
                }
            }
            if (input.focused && input.focused->urlHost) {
                hosts.append(*input.focused->urlHost);
            }
            input.lease = TaskLease(QStringLiteral("task"), bundles, hosts, std::nullopt);
        }
        for (const auto& change : m_leaseChanges) {
            if (input.lease) {
                change(*input.lease);
            }
        }
        return input;
    }

    operator GuardInput() const { return build(); }

private:
    GuardInput m_input;
    bool m_covered = false;
    std::vector<std::function<void(TaskLease&)>> m_leaseChanges;
};

} // namespace nemi::test
