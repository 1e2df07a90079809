#pragma once

#include "platform/Workspace.h"

#include <QStringList>

namespace nemi::test {

// A desktop that records what it was asked to open and answers as told.
class FakeWorkspace final : public Workspace {
public:
    explicit FakeWorkspace(QString home, QStringList volumes = {})
        : m_home(std::move(home))
        , m_volumes(std::move(volumes))
    {
    }

    QString home() const override { return m_home; }
    QStringList volumeRoots() const override { return m_volumes; }
    std::vector<InstalledApp> applications() const override { return apps; }
    std::optional<QString> defaultBrowser() const override { return browser; }

    bool open(const QString& uri) override
    {
        opened.append(uri);
        return answer;
    }
    bool launch(const QString& appPath) override
    {
        launched.append(appPath);
        return answer;
    }
    bool reveal(const QString& path) override
    {
        revealed.append(path);
        return answer;
    }

    std::vector<InstalledApp> apps;
    std::optional<QString> browser;
    bool answer = true; // whether the desktop takes each request
    QStringList opened;
    QStringList launched;
    QStringList revealed;

private:
    QString m_home;
    QStringList m_volumes;
};

} // namespace nemi::test
