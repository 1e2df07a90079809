#include "standin/CatWorkshop.h"

#include "core/json/IsoDate.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include <algorithm>

namespace nemi::standin {

namespace {

const QString kJobs = QStringLiteral("/v1/cats/jobs");
const QString kCats = QStringLiteral("/v1/cats");
const QString kUploads = QStringLiteral("/uploads/");
const QString kPreviews = QStringLiteral("/previews/");
const QString kFiles = QStringLiteral("/files/");
const QString kProfile = QStringLiteral("cat.json");

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

HttpService::Reply refusal(int status, const QString& sentence)
{
    return {status, compact({{QStringLiteral("error"), sentence}})};
}

HttpService::Reply jobReply(const CatJob& job)
{
    return {200, compact(CatWorkshop::jobJson(job))};
}

QJsonObject catJson(const RemoteCat& cat)
{
    QJsonObject object{{QStringLiteral("id"), cat.id}, {QStringLiteral("name"), cat.name},
        {QStringLiteral("createdAt"), IsoDate::format(cat.createdAt)}};
    if (cat.description) {
        object.insert(QStringLiteral("description"), *cat.description);
    }
    if (cat.jobId) {
        object.insert(QStringLiteral("jobId"), *cat.jobId);
    }
    QJsonArray files;
    for (const RemoteCat::File& file : cat.files) {
        files.append(QJsonObject{{QStringLiteral("path"), file.path}, {QStringLiteral("url"), file.url.toString()}});
    }
    object.insert(QStringLiteral("files"), files);
    return object;
}

} // namespace

CatWorkshop::CatWorkshop(HttpService& http, const QString& pack)
    : m_http(http)
    , m_pack(QDir(pack).absolutePath())
{
    const QDir root(m_pack);
    QDirIterator walk(m_pack, QDir::Files, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = root.relativeFilePath(walk.next());
        if (path != kProfile) {
            m_files.push_back(path);
        }
    }
    std::ranges::sort(m_files);
    for (const QString& path : m_files) {
        const QFileInfo file(path);
        if (file.path() == u"Keyframes" && file.suffix() == u"png") {
            m_poses.emplace(file.completeBaseName(), path);
        } else if (file.path() == u"Clips" && file.suffix() == u"mov") {
            m_clips.push_back(file.completeBaseName());
        }
    }
    for (const QString& prefix : {kCats, kUploads, kPreviews, kFiles}) {
        m_http.serveUnder(prefix, [this](const HttpService::Request& request) { return answer(request); });
    }
}

const CatJob* CatWorkshop::job(const QString& id) const
{
    const auto found = std::ranges::find(m_jobs, id, [](const Work& work) { return work.job.id; });
    return found != m_jobs.end() ? &found->job : nullptr;
}

std::optional<QByteArray> CatWorkshop::photo(const QString& id) const
{
    const auto found = std::ranges::find(m_jobs, id, [](const Work& work) { return work.job.id; });
    return found != m_jobs.end() ? found->photo : std::nullopt;
}

CatWorkshop::Work* CatWorkshop::find(const QString& id)
{
    const auto found = std::ranges::find(m_jobs, id, [](const Work& work) { return work.job.id; });
    return found != m_jobs.end() ? &*found : nullptr;
}

const CatWorkshop::Made* CatWorkshop::findCat(const QString& id) const
{
    const auto found = std::ranges::find(m_made, id, [](const Made& made) { return made.cat.id; });
    return found != m_made.end() ? &*found : nullptr;
}

bool CatWorkshop::advance(const QString& id, Announce announce)
{
    Work* work = find(id);
    if (!work) {
        return false;
    }
    CatJob& job = work->job;
    if (job.stage == u"stills") {
        const auto drawing = std::ranges::find_if(job.stills, [](const CatJob::Still& still) { return still.state != u"done"; });
        if (drawing != job.stills.end()) {
            drawing->state = QStringLiteral("done");
            drawing->preview = address(kPreviews + job.id + u'/' + QFileInfo(m_poses.at(drawing->name)).fileName());
        }
        if (std::ranges::all_of(job.stills, [](const CatJob::Still& still) { return still.state == u"done"; })) {
            job.stage = QStringLiteral("review");
        }
    } else if (job.stage == u"clips") {
        const auto making = std::ranges::find_if(job.clips, [](const CatJob::Clip& clip) { return clip.state != u"done"; });
        if (making != job.clips.end()) {
            making->state = QStringLiteral("done");
        }
        if (std::ranges::all_of(job.clips, [](const CatJob::Clip& clip) { return clip.state == u"done"; })) {
            job.stage = QStringLiteral("finishing");
        }
    } else if (job.stage == u"finishing") {
        finish(*work);
    } else {
        return false;
    }
    count(job);
    log(QStringLiteral("job %1: %2, %3 of %4 poses, %5 of %6 clips")
            .arg(job.id, job.stage)
            .arg(job.progress.stills)
            .arg(job.progress.stillsTotal)
            .arg(job.progress.clips)
            .arg(job.progress.clipsTotal));
    tell(*work, announce);
    return true;
}

void CatWorkshop::advanceAll()
{
    std::vector<QString> ids;
    for (const Work& work : m_jobs) {
        ids.push_back(work.job.id);
    }
    for (const QString& id : ids) {
        advance(id, Announce::push);
    }
}

void CatWorkshop::finish(Work& work)
{
    CatJob& job = work.job;
    const QString catID = QStringLiteral("cat-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    RemoteCat cat{.id = catID,
        .name = job.name,
        .description = job.description,
        .base = std::nullopt,
        .jobId = job.id,
        .createdAt = QDateTime::currentDateTimeUtc(),
        .files = {}};
    cat.files.push_back({kProfile, address(kFiles + catID + u'/' + kProfile)});
    for (const QString& path : m_files) {
        cat.files.push_back({path, address(kFiles + catID + u'/' + path)});
    }
    QJsonObject profile{{QStringLiteral("id"), cat.id}, {QStringLiteral("name"), cat.name},
        {QStringLiteral("description"), job.description}, {QStringLiteral("createdAt"), IsoDate::format(cat.createdAt)},
        {QStringLiteral("source"), QStringLiteral("generated")}, {QStringLiteral("jobId"), job.id}};
    m_made.push_front(Made{std::move(cat), compact(profile)});
    job.stage = QStringLiteral("ready");
    job.catId = catID;
}

void CatWorkshop::count(CatJob& job)
{
    job.progress.stills = std::ranges::count(job.stills, QStringLiteral("done"), &CatJob::Still::state);
    job.progress.stillsTotal = static_cast<std::int64_t>(job.stills.size());
    job.progress.clips = std::ranges::count(job.clips, QStringLiteral("done"), &CatJob::Clip::state);
    job.progress.clipsTotal = static_cast<std::int64_t>(job.clips.size());
}

void CatWorkshop::tell(const Work& work, Announce announce)
{
    if (announce == Announce::quietly || !onPush) {
        return;
    }
    if (work.job.stage == u"ready" && work.job.catId) {
        onPush({{QStringLiteral("type"), QStringLiteral("cat.ready")}, {QStringLiteral("jobId"), work.job.id},
            {QStringLiteral("catId"), *work.job.catId}});
        return;
    }
    onPush({{QStringLiteral("type"), QStringLiteral("cat.job")}, {QStringLiteral("jobId"), work.job.id},
        {QStringLiteral("stage"), work.job.stage}});
}

HttpService::Reply CatWorkshop::answer(const HttpService::Request& request)
{
    const QString path = QUrl::fromPercentEncoding(request.path.toUtf8());
    if (path.startsWith(kUploads)) {
        const QStringList rest = path.mid(kUploads.size()).split(u'/');
        if (request.method == u"PUT" && rest.size() == 2 && rest[1] == u"photo") {
            return upload(request, rest[0]);
        }
        return refusal(404, QStringLiteral("No such upload."));
    }
    if (path.startsWith(kPreviews)) {
        const QStringList rest = path.mid(kPreviews.size()).split(u'/');
        if (request.method == u"GET" && rest.size() == 2) {
            return preview(rest[0], rest[1]);
        }
        return refusal(404, QStringLiteral("No such picture."));
    }
    if (path.startsWith(kFiles)) {
        const qsizetype slash = path.indexOf(u'/', kFiles.size());
        if (request.method == u"GET" && slash > 0) {
            return madeFile(path.mid(kFiles.size(), slash - kFiles.size()), path.mid(slash + 1));
        }
        return refusal(404, QStringLiteral("No such file."));
    }
    if (path == u"/v1/cats/catalog" && request.method == u"GET") {
        return {200,
            compact({{QStringLiteral("model"),
                         QJsonObject{{QStringLiteral("id"), QStringLiteral("standin")},
                             {QStringLiteral("label"), QStringLiteral("Stand-in")}}},
                {QStringLiteral("creation"), QJsonObject{{QStringLiteral("enabled"), true}}}})};
    }
    if (!request.header("Authorization").startsWith("Bearer ")) {
        return refusal(401, QStringLiteral("Sign in to make cats."));
    }
    if (path == kJobs) {
        if (request.method == u"POST") {
            return create(request);
        }
        QJsonArray jobs;
        for (const Work& work : m_jobs) {
            jobs.append(jobJson(work.job));
        }
        return {200, compact({{QStringLiteral("jobs"), jobs}})};
    }
    if (path.startsWith(kJobs + u'/')) {
        return jobRequest(request, path.mid(kJobs.size() + 1).split(u'/'));
    }
    if (path == kCats && request.method == u"GET") {
        QJsonArray cats;
        for (const Made& made : m_made) {
            cats.append(catJson(made.cat));
        }
        return {200, compact({{QStringLiteral("cats"), cats}})};
    }
    if (path.startsWith(kCats + u'/') && request.method == u"GET") {
        if (const Made* made = findCat(path.mid(kCats.size() + 1))) {
            return {200, compact(catJson(made->cat))};
        }
        return refusal(404, QStringLiteral("No such cat."));
    }
    return refusal(404, QStringLiteral("Not found."));
}

HttpService::Reply CatWorkshop::jobRequest(const HttpService::Request& request, const QStringList& rest)
{
    Work* work = find(rest[0]);
    if (!work) {
        return refusal(404, QStringLiteral("No such job."));
    }
    CatJob& job = work->job;
    const QString& method = request.method;
    if (rest.size() == 1 && method == u"GET") {
        return jobReply(job);
    }
    if (rest.size() == 1 && method == u"DELETE") {
        log(QStringLiteral("job %1 deleted").arg(job.id));
        m_jobs.erase(std::ranges::find(m_jobs, job.id, [](const Work& kept) { return kept.job.id; }));
        return {200, "{}"};
    }
    if (method != u"POST") {
        return refusal(404, QStringLiteral("Not found."));
    }
    if (rest.size() == 2 && rest[1] == u"start") {
        if (job.stage != u"created") {
            return refusal(409, QStringLiteral("This cat is already started."));
        }
        job.stage = QStringLiteral("stills");
        log(QStringLiteral("job %1 started").arg(job.id));
        return jobReply(job);
    }
    if (rest.size() == 2 && rest[1] == u"stills") {
        return redraw(*work, request);
    }
    if (rest.size() == 2 && rest[1] == u"shoot") {
        return shoot(*work);
    }
    if (rest.size() == 4 && rest[1] == u"clips" && rest[3] == u"retry") {
        return retry(*work, rest[2]);
    }
    return refusal(404, QStringLiteral("Not found."));
}

HttpService::Reply CatWorkshop::create(const HttpService::Request& request)
{
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const QJsonValue name = body.value(u"name");
    const QJsonValue description = body.value(u"description");
    const QJsonValue photo = body.value(u"photo");
    if (!name.isString() || name.toString().trimmed().isEmpty() || !description.isString()
        || !(photo.isUndefined() || photo.isString())) {
        return refusal(400, QStringLiteral("A cat needs a name and a description."));
    }
    CatJob job;
    job.id = QStringLiteral("job-%1").arg(++m_jobsMade);
    job.name = name.toString();
    job.description = description.toString();
    job.model = QStringLiteral("standin");
    job.mode = photo.isString() ? QStringLiteral("photo") : QStringLiteral("text");
    job.stage = QStringLiteral("created");
    for (const auto& [pose, file] : m_poses) {
        job.stills.push_back({pose, QStringLiteral("pending"), std::nullopt, std::nullopt});
    }
    for (const QString& clip : m_clips) {
        job.clips.push_back({clip, QStringLiteral("pending"), std::nullopt, std::nullopt, std::nullopt});
    }
    count(job);
    QJsonObject uploads;
    if (photo.isString()) {
        uploads.insert(QStringLiteral("photo"),
            QJsonObject{{QStringLiteral("url"), address(kUploads + job.id + QStringLiteral("/photo")).toString()},
                {QStringLiteral("contentType"), photo.toString()}});
    }
    log(QStringLiteral("job %1 made: %2").arg(job.id, job.name));
    m_jobs.push_front(Work{job, std::nullopt});
    return {200, compact({{QStringLiteral("job"), jobJson(job)}, {QStringLiteral("uploads"), uploads}})};
}

HttpService::Reply CatWorkshop::redraw(Work& work, const HttpService::Request& request)
{
    CatJob& job = work.job;
    if (job.stage != u"stills" && job.stage != u"review") {
        return refusal(409, QStringLiteral("The poses can't change any more."));
    }
    const QJsonArray poses = QJsonDocument::fromJson(request.body).object().value(u"poses").toArray();
    for (const QJsonValue& pose : poses) {
        if (std::ranges::find(job.stills, pose.toString(), &CatJob::Still::name) == job.stills.end()) {
            return refusal(400, QStringLiteral("There is no pose \"%1\".").arg(pose.toString()));
        }
    }
    for (const QJsonValue& pose : poses) {
        CatJob::Still& still = *std::ranges::find(job.stills, pose.toString(), &CatJob::Still::name);
        still = {still.name, QStringLiteral("pending"), std::nullopt, std::nullopt};
    }
    if (!poses.isEmpty()) {
        job.stage = QStringLiteral("stills");
    }
    count(job);
    log(QStringLiteral("job %1: drawing %2 poses again").arg(job.id).arg(poses.size()));
    return jobReply(job);
}

HttpService::Reply CatWorkshop::shoot(Work& work)
{
    CatJob& job = work.job;
    if (job.stage != u"review") {
        return refusal(409, QStringLiteral("Every pose has to be drawn first."));
    }
    job.stage = QStringLiteral("clips");
    log(QStringLiteral("job %1: the shoot is booked").arg(job.id));
    return jobReply(job);
}

HttpService::Reply CatWorkshop::retry(Work& work, const QString& clip)
{
    CatJob& job = work.job;
    const auto found = std::ranges::find(job.clips, clip, &CatJob::Clip::name);
    if (found == job.clips.end()) {
        return refusal(404, QStringLiteral("There is no clip \"%1\".").arg(clip));
    }
    if (job.stage != u"clips" && job.stage != u"finishing") {
        return refusal(409, QStringLiteral("The clips aren't being made."));
    }
    *found = {found->name, QStringLiteral("pending"), found->kind, std::nullopt, std::nullopt};
    job.stage = QStringLiteral("clips");
    count(job);
    log(QStringLiteral("job %1: making %2 again").arg(job.id, clip));
    return jobReply(job);
}

HttpService::Reply CatWorkshop::upload(const HttpService::Request& request, const QString& id)
{
    Work* work = find(id);
    if (!work || work->job.mode != u"photo") {
        return refusal(404, QStringLiteral("No such upload."));
    }
    work->photo = request.body;
    log(QStringLiteral("job %1: a photo of %2 bytes").arg(id).arg(request.body.size()));
    return {200, "", "text/plain"};
}

HttpService::Reply CatWorkshop::preview(const QString& id, const QString& file) const
{
    const CatJob* shown = job(id);
    if (!shown) {
        return refusal(404, QStringLiteral("No such picture."));
    }
    for (const CatJob::Still& still : shown->stills) {
        const auto pose = m_poses.find(still.name);
        if (still.state == u"done" && pose != m_poses.end() && QFileInfo(pose->second).fileName() == file) {
            QFile picture(QDir(m_pack).filePath(pose->second));
            if (picture.open(QIODevice::ReadOnly)) {
                return {200, picture.readAll(), "image/png"};
            }
        }
    }
    return refusal(404, QStringLiteral("No such picture."));
}

HttpService::Reply CatWorkshop::madeFile(const QString& catID, const QString& path) const
{
    const Made* made = findCat(catID);
    if (!made) {
        return refusal(404, QStringLiteral("No such cat."));
    }
    if (path == kProfile) {
        return {200, made->profile};
    }
    // Only a file of the pack's listing is served: the path asked for never
    // reaches the disk on its own.
    const auto listed = std::ranges::find(m_files, path);
    if (listed == m_files.end()) {
        return refusal(404, QStringLiteral("No such file."));
    }
    QFile file(QDir(m_pack).filePath(*listed));
    if (!file.open(QIODevice::ReadOnly)) {
        return refusal(404, QStringLiteral("No such file."));
    }
    QByteArray bytes = file.readAll();
    if (QFileInfo(path).suffix() == u"mov") {
        switch (m_movies) {
        case Movies::whole:
            break;
        case Movies::text:
            bytes = "This is not a movie.\n";
            break;
        case Movies::cutShort:
            bytes.truncate(bytes.size() / 2);
            break;
        }
    }
    return {200, bytes, "application/octet-stream"};
}

QUrl CatWorkshop::address(const QString& path) const
{
    QUrl url = m_http.baseURL();
    url.setPath(path);
    return url;
}

QJsonObject CatWorkshop::jobJson(const CatJob& job)
{
    QJsonArray stills;
    for (const CatJob::Still& still : job.stills) {
        QJsonObject object{{QStringLiteral("name"), still.name}, {QStringLiteral("state"), still.state}};
        if (still.error) {
            object.insert(QStringLiteral("error"), *still.error);
        }
        if (still.preview) {
            object.insert(QStringLiteral("preview"), still.preview->toString());
        }
        stills.append(object);
    }
    QJsonArray clips;
    for (const CatJob::Clip& clip : job.clips) {
        QJsonObject object{{QStringLiteral("name"), clip.name}, {QStringLiteral("state"), clip.state}};
        if (clip.kind) {
            object.insert(QStringLiteral("kind"), *clip.kind);
        }
        if (clip.error) {
            object.insert(QStringLiteral("error"), *clip.error);
        }
        if (clip.seam) {
            object.insert(QStringLiteral("seam"), *clip.seam);
        }
        clips.append(object);
    }
    QJsonObject object{{QStringLiteral("id"), job.id}, {QStringLiteral("name"), job.name},
        {QStringLiteral("description"), job.description}, {QStringLiteral("model"), job.model},
        {QStringLiteral("mode"), job.mode}, {QStringLiteral("stage"), job.stage},
        {QStringLiteral("progress"),
            QJsonObject{{QStringLiteral("stills"), qint64(job.progress.stills)},
                {QStringLiteral("stillsTotal"), qint64(job.progress.stillsTotal)},
                {QStringLiteral("clips"), qint64(job.progress.clips)},
                {QStringLiteral("clipsTotal"), qint64(job.progress.clipsTotal)}}},
        {QStringLiteral("stills"), stills}, {QStringLiteral("clips"), clips}};
    if (job.base) {
        object.insert(QStringLiteral("base"), *job.base);
    }
    if (job.error) {
        object.insert(QStringLiteral("error"), *job.error);
    }
    if (job.catId) {
        object.insert(QStringLiteral("catId"), *job.catId);
    }
    return object;
}

void CatWorkshop::log(const QString& line) const
{
    if (onLog) {
        onLog(line);
    }
}

} // namespace nemi::standin
