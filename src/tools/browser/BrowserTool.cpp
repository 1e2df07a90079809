#include "tools/browser/BrowserTool.h"

namespace nemi {

namespace {

std::optional<QString> text(const JSONObject& args, const char16_t* key)
{
    const JSONValue* value = find(args, QString::fromUtf16(key));
    return value ? value->stringValue() : std::nullopt;
}

} // namespace

BrowserTool::BrowserTool(BrowserControl& browser, VideoSearch::OpenLink openURL)
    : browser_(browser)
    , openURL_(std::move(openURL))
{
}

ToolReply BrowserTool::run(const JSONObject& args, const CancelToken& cancel)
{
    const std::optional<QString> action = text(args, u"action");
    const auto given = [&](const char16_t* key) { return text(args, key).value_or(QString()); };
    if (action == u"open") {
        return openURL_(text(args, u"url"));
    }
    if (action == u"click") {
        return lookAndPress(BrowserControl::Button::labelled(given(u"label")), BrowserControl::labelWait, cancel);
    }
    if (action == u"skip_ad") {
        return lookAndPress(BrowserControl::Button::skipAd(), BrowserControl::skipAdWait, cancel);
    }
    if (action == u"type") {
        return browser_.type(given(u"text"), cancel);
    }
    if (action == u"press") {
        return browser_.pressKey(given(u"key"), cancel);
    }
    if (action == u"read") {
        return browser_.readPage();
    }
    return ToolReply::refused(ToolOutcome::unsupported, QStringLiteral("The browser tool has no such action."));
}

ToolReply BrowserTool::lookAndPress(const BrowserControl::Button& button, double wait, const CancelToken& cancel)
{
    BrowserControl::Look look = browser_.look(button, wait, cancel);
    if (auto* target = std::get_if<BrowserControl::Target>(&look)) {
        return target->press();
    }
    return std::get<ToolReply>(look);
}

} // namespace nemi
