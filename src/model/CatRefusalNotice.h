#pragma once

#include <QObject>
#include <QString>

#include <optional>
#include <utility>

namespace nemi {

class AppModel;

// A made cat fetched for the person and turned away (its clips won't play,
// two of its files would be saved as one) is said on the Cats tab, where its
// "nemi://cat/" link takes the person. The refusal may come before the tab
// is on screen: the window the link opened is still being made, or the
// first-run card stands before the tabs. So the sentence waits here until
// the Cats tab shows it; once the person goes to another tab it is dropped,
// as the Create tab's notice says it there.
class CatRefusalNotice final : public QObject {
    Q_OBJECT

public:
    // The model outlives this object.
    explicit CatRefusalNotice(AppModel& model);

    // The sentence not said yet, which is said by whoever takes it.
    std::optional<QString> take() { return std::exchange(waiting_, std::nullopt); }

Q_SIGNALS:
    // A sentence waits to be said.
    void waiting();

private:
    std::optional<QString> waiting_;
};

} // namespace nemi
