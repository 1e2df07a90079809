#include "core/agent/ApprovalPreview.h"

namespace nemi::ApprovalPreview {

namespace {

bool reordersText(char16_t code)
{
    return (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

// C0 and C1 controls, DEL, and the line and paragraph separators.
bool breaksLine(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Separator_Line
        || category == QChar::Separator_Paragraph;
}

} // namespace

QString requestLine(QStringView intent)
{
    QString line = QStringLiteral("Your request: ");
    line.reserve(line.size() + intent.size());
    bool inRun = false;
    for (const QChar c : intent) {
        if (reordersText(c.unicode())) {
            continue;
        }
        if (breaksLine(c)) {
            if (!inRun) {
                line.append(u' ');
            }
            inRun = true;
            continue;
        }
        inRun = false;
        line.append(c);
    }
    return line;
}

QString join(const QStringList& parts)
{
    QStringList kept;
    for (const QString& part : parts) {
        if (!part.isEmpty()) {
            kept.append(part);
        }
    }
    return kept.join(u'\n');
}

QString consentRequired()
{
    return QStringLiteral(
        "Say yes once and Nemi will use your computer on its own from now on. You can switch it off in Settings.");
}

QString consentOptional()
{
    return QStringLiteral("Say yes once and Nemi will go to the file on your Desktop and do it itself from now on. "
                          "Say no and it does this one quietly.");
}

QString consentOffer()
{
    return QStringLiteral("Saying yes also lets Nemi do things on its own from now on, on your Desktop where you can "
                          "see it, so it will not ask again. You can switch that off in Settings.");
}

} // namespace nemi::ApprovalPreview
