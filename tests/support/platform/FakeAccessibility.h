#pragma once

#include "platform/Accessibility.h"

#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace nemi::test {

// An accessibility tree the test builds node by node. Nodes are numbered
// from 1 in the order they are added; a node can be made to stop answering
// after a number of reads, and every read can move a manual clock on.
class FakeAccessibility : public Accessibility {
public:
    using Id = int;

    struct Node {
        std::map<AXText, QString> texts;
        std::map<AXRelation, Id> relations;
        std::map<AXRelations, std::vector<Id>> lists;
        std::optional<std::int32_t> pid;
        std::optional<GlobalRect> frame;
        // Reads it answers before it stops answering.
        std::optional<int> answersLeft;
        int presses = 0;
    };

    std::map<Id, Node> nodes;
    std::map<std::int32_t, Id> applications;
    Id atPoint = 0; // 0: nothing there
    Id focused = 0;
    bool disabled = false;
    // Seconds each read takes, on `clock`.
    double readTime = 0;
    double clock = 0;
    int reads = 0;

    // A node with a role, and a title when one is given.
    Id add(const char* role, const char* title = nullptr)
    {
        const Id id = static_cast<Id>(nodes.size()) + 1;
        Node& node = nodes[id];
        if (role) {
            node.texts[AXText::role] = QString::fromUtf8(role);
        }
        if (title) {
            node.texts[AXText::title] = QString::fromUtf8(title);
        }
        return id;
    }
    // Makes child a child of parent (appended) with parent as its parent.
    void adopt(Id parent, Id child)
    {
        nodes[parent].lists[AXRelations::children].push_back(child);
        nodes[child].relations[AXRelation::parent] = parent;
    }
    void set(Id id, AXText attribute, const char* value) { nodes[id].texts[attribute] = QString::fromUtf8(value); }

    static AXElement handle(Id id) { return id ? std::make_shared<const Handle>(id) : nullptr; }
    static Id id(const AXElement& element) { return static_cast<const Handle&>(*element).id; }

    AXAnswer<AXElement> elementAt(GlobalPoint) override { return top(atPoint); }
    AXAnswer<AXElement> focusedElement() override { return top(focused); }
    AXAnswer<AXElement> application(std::int32_t pid) override
    {
        return top(applications.contains(pid) ? applications.at(pid) : 0);
    }
    AXAnswer<QString> text(const AXElement& element, AXText attribute) override
    {
        return read(element, [&](const Node& node) -> AXAnswer<QString> {
            const auto found = node.texts.find(attribute);
            return found == node.texts.end() ? std::unexpected(AXFailure::absent) : AXAnswer<QString>(found->second);
        });
    }
    AXAnswer<AXElement> related(const AXElement& element, AXRelation relation) override
    {
        return read(element, [&](const Node& node) -> AXAnswer<AXElement> {
            const auto found = node.relations.find(relation);
            return found == node.relations.end() ? std::unexpected(AXFailure::absent)
                                                 : AXAnswer<AXElement>(handle(found->second));
        });
    }
    AXAnswer<std::vector<AXElement>> relatedAll(const AXElement& element, AXRelations relation) override
    {
        return read(element, [&](const Node& node) -> AXAnswer<std::vector<AXElement>> {
            const auto found = node.lists.find(relation);
            if (found == node.lists.end()) {
                return std::unexpected(AXFailure::absent);
            }
            std::vector<AXElement> elements;
            for (Id child : found->second) {
                elements.push_back(handle(child));
            }
            return elements;
        });
    }
    AXAnswer<std::int32_t> pid(const AXElement& element) override
    {
        return read(element, [](const Node& node) -> AXAnswer<std::int32_t> {
            return node.pid ? AXAnswer<std::int32_t>(*node.pid) : std::unexpected(AXFailure::absent);
        });
    }
    AXAnswer<GlobalRect> frame(const AXElement& element) override
    {
        return read(element, [](const Node& node) -> AXAnswer<GlobalRect> {
            return node.frame ? AXAnswer<GlobalRect>(*node.frame) : std::unexpected(AXFailure::absent);
        });
    }
    AXAnswer<void> press(const AXElement& element) override
    {
        auto pressed = read(element, [](const Node&) -> AXAnswer<void> { return {}; });
        if (pressed) {
            ++nodes[id(element)].presses;
        }
        return pressed;
    }

private:
    struct Handle : AccessibleElement {
        explicit Handle(Id i)
            : id(i)
        {
        }
        Id id;
    };

    AXAnswer<AXElement> top(Id id)
    {
        if (disabled) {
            return std::unexpected(AXFailure::apiDisabled);
        }
        return id ? AXAnswer<AXElement>(handle(id)) : std::unexpected(AXFailure::absent);
    }

    template <typename Reader>
    auto read(const AXElement& element, Reader reader) -> decltype(reader(std::declval<const Node&>()))
    {
        ++reads;
        clock += readTime;
        if (disabled) {
            return std::unexpected(AXFailure::apiDisabled);
        }
        Node& node = nodes.at(id(element));
        if (node.answersLeft) {
            if (*node.answersLeft == 0) {
                return std::unexpected(AXFailure::cannotComplete);
            }
            --*node.answersLeft;
        }
        return reader(node);
    }
};

} // namespace nemi::test
