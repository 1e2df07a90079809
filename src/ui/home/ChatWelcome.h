#pragma once

#include "ui/livecat/LiveCatStage.h"

#include <QSize>
#include <QWidget>

#include <functional>
#include <vector>

namespace nemi {

class DesignContext;
class NemiChip;

// What an empty chat shows: the cat on its stage (or, for a cat without
// clips, the happy brand mark), and a card that greets the person with
// three suggestions to pick.
class ChatWelcome final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize stageSize{280, 220};
    static constexpr int markSide = 160;

    struct Content {
        QString catID;
        QString catName;
        // Whether the cat has clips to be shown live.
        bool hasClips = false;
        CatStageFactory makeStage;
        std::function<void(const QString& suggestion)> pick;
    };

    static const std::vector<QString>& suggestions();

    ChatWelcome(const DesignContext& design, Content content, QWidget* parent = nullptr);

    // The stage, or the mark in its place.
    QWidget* stage() const { return stage_; }
    bool showsMark() const { return showsMark_; }
    const std::vector<NemiChip*>& chips() const { return chips_; }

private:
    QWidget* stage_ = nullptr;
    bool showsMark_ = false;
    std::vector<NemiChip*> chips_;
};

} // namespace nemi
