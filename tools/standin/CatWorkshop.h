#pragma once

#include "core/protocol/CatJob.h"
#include "core/protocol/RemoteCat.h"
#include "standin/HttpService.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace nemi::standin {

// The stand-in service's cat making, under the paths the Nemi service uses:
// the catalog, the account's jobs and made cats, and each job's requests
// (start, redraw poses, shoot, retry a clip, delete). A job's work is done
// one piece at a time when asked (`advance`): its poses are drawn one by
// one; once the shoot is booked its clips are made one by one; then it is
// finished, and then ready with its cat. Every cat it makes is a copy of one
// pack on disk (the built-in cat's) under the job's name: the pack's
// keyframes are the poses and their previews, its movies are the clips.
//
// The photo's upload slot, the previews and the made cats' files are served
// on the same port under paths of their own and want no token, as the
// service's presigned addresses do; the requests under /v1/cats but the
// catalog want a bearer token. News of a job goes out through `onPush` as
// the service's "cat.job" and "cat.ready" messages. Main thread only.
class CatWorkshop {
public:
    enum class Announce { push, quietly };

    // Answers under its paths on `http` from now on; `pack` is the folder of
    // the cat every made cat copies. `http` outlives the workshop.
    CatWorkshop(HttpService& http, const QString& pack);

    // The job, while the service keeps it (made and not deleted).
    const CatJob* job(const QString& id) const;
    // The photo uploaded for the job, if any.
    std::optional<QByteArray> photo(const QString& id) const;
    // One piece of the job's work, told through `onPush` when asked; false
    // when the job waits for the person (to start it, or to book the shoot),
    // is done, or is unknown.
    bool advance(const QString& id, Announce announce);
    // One piece of every job's work, each told.
    void advanceAll();

    // How the made cats' movies are served from now on: whole, or broken as
    // a faulty service or network may hand them over, to try what Nemi makes
    // of a pack whose clips do not play.
    enum class Movies { whole, text, cutShort };
    void serveMovies(Movies movies) { m_movies = movies; }

    // The reply to one request under the workshop's paths.
    HttpService::Reply answer(const HttpService::Request& request);

    // A job as the service sends it.
    static QJsonObject jobJson(const CatJob& job);

    // A server message to push over the agent socket ("type" and its fields).
    std::function<void(const QJsonObject& message)> onPush;
    // One line for each job made, moved on or dropped, for the terminal.
    std::function<void(const QString& line)> onLog;

private:
    struct Work {
        CatJob job;
        std::optional<QByteArray> photo;
    };
    struct Made {
        RemoteCat cat;
        QByteArray profile;
    };

    HttpService::Reply jobRequest(const HttpService::Request& request, const QStringList& rest);
    HttpService::Reply create(const HttpService::Request& request);
    HttpService::Reply redraw(Work& work, const HttpService::Request& request);
    HttpService::Reply shoot(Work& work);
    HttpService::Reply retry(Work& work, const QString& clip);
    HttpService::Reply upload(const HttpService::Request& request, const QString& id);
    HttpService::Reply preview(const QString& id, const QString& file) const;
    HttpService::Reply madeFile(const QString& catID, const QString& path) const;
    void finish(Work& work);
    Work* find(const QString& id);
    const Made* findCat(const QString& id) const;
    QUrl address(const QString& path) const;
    static void count(CatJob& job);
    void tell(const Work& work, Announce announce);
    void log(const QString& line) const;

    HttpService& m_http;
    QString m_pack;
    // The pack's files by path inside it, its own "cat.json" left out.
    std::vector<QString> m_files;
    // The poses: the keyframes' names, and their files in the pack.
    std::map<QString, QString> m_poses;
    std::vector<QString> m_clips;
    // Newest first, as the job list gives them.
    std::deque<Work> m_jobs;
    std::deque<Made> m_made;
    int m_jobsMade = 0;
    Movies m_movies = Movies::whole;
};

} // namespace nemi::standin
