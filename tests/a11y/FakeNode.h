/*
 * Answers every AccessibleNode query from a public field the test sets, so a test changes a node
 * by assigning and the bridge sees it on its next query; Add links parent and child by raw
 * pointer, so each node must stay at one address while anything refers to it.
 */
#pragma once
// A node whose every answer the test sets, for the bridge's tests.

#include <string>
#include <vector>

#include "platform/accessibility/AccessibleNode.h"

namespace a11y_testing {

namespace a11y = platform::accessibility;

struct FakeNode : a11y::AccessibleNode {
    a11y::Role role = a11y::Role::Panel;
    std::wstring name;
    a11y::States states;
    FakeNode* parent = nullptr;
    std::vector<a11y::AccessibleNode*> children;
    std::vector<std::string> actions;
    // Indexes passed to DoAction, in call order; DoAction always reports success.
    std::vector<size_t> done;
    bool text = false;
    std::wstring value;
    int caret = 0;
    std::optional<a11y::ValueRange> range;

    a11y::Role GetRole() const override { return role; }
    std::wstring GetName() const override { return name; }
    a11y::States GetStates() const override { return states; }
    // Every node reports the same fixed rectangle.
    platform::Rect GetScreenRect() const override { return {10, 20, 110, 50}; }
    a11y::AccessibleNode* GetParent() const override { return parent; }
    std::vector<a11y::AccessibleNode*> GetChildren() const override { return children; }
    std::vector<std::string> GetActions() const override { return actions; }
    bool DoAction(size_t index) override
    {
        done.push_back(index);
        return true;
    }
    bool HasText() const override { return text; }
    std::wstring GetText() const override { return value; }
    int GetCaret() const override { return caret; }
    std::optional<a11y::ValueRange> GetValue() const override { return range; }

    // Does not unlink the child from an earlier parent.
    FakeNode& Add(FakeNode& child)
    {
        child.parent = this;
        children.push_back(&child);
        return child;
    }
};

} // namespace a11y_testing
