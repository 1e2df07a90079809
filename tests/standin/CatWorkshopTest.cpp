#include "standin/CatWorkshop.h"

#include "core/protocol/Catalog.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace nemi::standin {
namespace {

using Request = HttpService::Request;
using Reply = HttpService::Reply;

// A small pack: two keyframes (the poses), two movies (the clips), a
// manifest and a note that is neither.
class CatWorkshopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        write(QStringLiteral("cat.json"), R"({"id":"vantel-cat","name":"Nemi","source":"preset"})");
        write(QStringLiteral("Keyframes/sit.png"), "sit picture");
        write(QStringLiteral("Keyframes/stand.png"), "stand picture");
        write(QStringLiteral("Keyframes/notes.txt"), "not a pose");
        write(QStringLiteral("Clips/idle-sit.mov"), "idle movie");
        write(QStringLiteral("Clips/loop-walk.mov"), "walk movie");
        write(QStringLiteral("Clips/clips.json"), "{}");
        workshop = std::make_unique<CatWorkshop>(http, packPath());
        workshop->onPush = [this](const QJsonObject& message) { pushed.push_back(message); };
    }

    void write(const QString& path, const QByteArray& bytes)
    {
        const QString file = QDir(packPath()).filePath(path);
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    Reply ask(const QString& method, const QString& path, const QByteArray& body = {}, bool bearer = true)
    {
        Request request{method, path, {}, {}, body};
        if (bearer) {
            request.headers.append(qMakePair(QByteArray("Authorization"), QByteArray("Bearer tok")));
        }
        return workshop->answer(request);
    }

    // The path of an address the workshop gave, to ask for it without a token.
    static QString pathOf(const QUrl& url) { return url.path(QUrl::FullyEncoded); }

    CatJob jobOf(const Reply& reply)
    {
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
        const Result<CatJob> job = CatJob::decode(QJsonDocument::fromJson(reply.body).object());
        EXPECT_TRUE(job.has_value()) << (job ? "" : job.error().message.toStdString());
        return job.value_or(CatJob{});
    }

    CatJob make(bool withPhoto)
    {
        QJsonObject body{{QStringLiteral("name"), QStringLiteral("Mochi")},
            {QStringLiteral("description"), QStringLiteral("Grey with white socks")},
            {QStringLiteral("autoShoot"), false}};
        if (withPhoto) {
            body.insert(QStringLiteral("photo"), QStringLiteral("image/jpeg"));
        }
        const Reply reply = ask(QStringLiteral("POST"), QStringLiteral("/v1/cats/jobs"), QJsonDocument(body).toJson());
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
        const Result<CreatedJob> created = CreatedJob::decode(QJsonDocument::fromJson(reply.body).object());
        EXPECT_TRUE(created.has_value()) << (created ? "" : created.error().message.toStdString());
        if (created) {
            uploads = created->uploads;
        }
        return created ? created->job : CatJob{};
    }

    QString packPath() const { return scratch.filePath(QStringLiteral("pack")); }

    QTemporaryDir scratch;
    HttpService http;
    std::unique_ptr<CatWorkshop> workshop;
    std::vector<QJsonObject> pushed;
    std::map<QString, CreatedJob::Upload> uploads;
};

QJsonObject push(const char* type, const QString& job, const char* key, const QString& value)
{
    return {{QStringLiteral("type"), QString::fromLatin1(type)}, {QStringLiteral("jobId"), job},
        {QString::fromLatin1(key), value}};
}

TEST_F(CatWorkshopTest, AJobGoesFromItsPhotoToAReadyCatInTheServicesWireNames)
{
    const Reply catalog = ask(QStringLiteral("GET"), QStringLiteral("/v1/cats/catalog"), {}, false);
    const Result<Catalog> open = Catalog::decode(QJsonDocument::fromJson(catalog.body).object());
    ASSERT_TRUE(open.has_value());
    EXPECT_TRUE(Catalog::creationOpen(*open)) << "the catalog wants no token";

    const CatJob made = make(true);
    EXPECT_EQ(made.stage, QStringLiteral("created"));
    EXPECT_EQ(made.mode, QStringLiteral("photo"));
    ASSERT_EQ(made.stills.size(), 2u) << "one pose per keyframe picture";
    EXPECT_EQ(made.stills[0].name, QStringLiteral("sit"));
    EXPECT_EQ(made.stills[0].state, QStringLiteral("pending"));
    ASSERT_EQ(made.clips.size(), 2u) << "one clip per movie";
    EXPECT_EQ(made.clips[1].name, QStringLiteral("loop-walk"));
    EXPECT_EQ(made.progress, (CatJob::Progress{0, 2, 0, 2}));
    ASSERT_TRUE(uploads.contains(QStringLiteral("photo")));
    EXPECT_EQ(uploads.at(QStringLiteral("photo")).contentType, QStringLiteral("image/jpeg"));
    EXPECT_FALSE(workshop->advance(made.id, CatWorkshop::Announce::push)) << "it waits to be started";

    const Reply uploaded = workshop->answer(Request{QStringLiteral("PUT"),
        pathOf(uploads.at(QStringLiteral("photo")).url), {},
        {qMakePair(QByteArray("Content-Type"), QByteArray("image/jpeg"))}, "jpeg bytes"});
    EXPECT_EQ(uploaded.status, 200) << "the slot wants no token";
    EXPECT_EQ(workshop->photo(made.id), QByteArray("jpeg bytes"));
    EXPECT_EQ(jobOf(ask(QStringLiteral("POST"), QStringLiteral("/v1/cats/jobs/") + made.id + QStringLiteral("/start"),
                  "{}"))
                  .stage,
        QStringLiteral("stills"));

    // The poses are drawn one by one, each told; the last one puts the job in review.
    ASSERT_TRUE(workshop->advance(made.id, CatWorkshop::Announce::push));
    ASSERT_TRUE(workshop->advance(made.id, CatWorkshop::Announce::push));
    const CatJob drawn = jobOf(ask(QStringLiteral("GET"), QStringLiteral("/v1/cats/jobs/") + made.id));
    EXPECT_EQ(drawn.stage, QStringLiteral("review"));
    EXPECT_EQ(drawn.progress.stills, 2);
    ASSERT_TRUE(drawn.stills[1].preview.has_value());
    const Reply picture = ask(QStringLiteral("GET"), pathOf(*drawn.stills[1].preview), {}, false);
    EXPECT_EQ(picture.status, 200) << "a preview wants no token";
    EXPECT_EQ(picture.body, QByteArray("stand picture"));
    EXPECT_EQ(picture.contentType, QByteArray("image/png"));
    EXPECT_EQ(pushed, (std::vector{push("cat.job", made.id, "stage", QStringLiteral("stills")),
                          push("cat.job", made.id, "stage", QStringLiteral("review"))}));
    EXPECT_FALSE(workshop->advance(made.id, CatWorkshop::Announce::push)) << "it waits for the shoot";

    EXPECT_EQ(jobOf(ask(QStringLiteral("POST"), QStringLiteral("/v1/cats/jobs/") + made.id + QStringLiteral("/shoot"),
                  "{}"))
                  .stage,
        QStringLiteral("clips"));
    pushed.clear();
    ASSERT_TRUE(workshop->advance(made.id, CatWorkshop::Announce::quietly));
    EXPECT_EQ(workshop->job(made.id)->progress.clips, 1);
    ASSERT_TRUE(workshop->advance(made.id, CatWorkshop::Announce::quietly));
    EXPECT_EQ(workshop->job(made.id)->stage, QStringLiteral("finishing"));
    EXPECT_TRUE(pushed.empty()) << "quiet work is only seen by asking";
    ASSERT_TRUE(workshop->advance(made.id, CatWorkshop::Announce::push));
    const CatJob ready = jobOf(ask(QStringLiteral("GET"), QStringLiteral("/v1/cats/jobs/") + made.id));
    EXPECT_EQ(ready.stage, QStringLiteral("ready"));
    ASSERT_TRUE(ready.catId.has_value());
    EXPECT_EQ(pushed, (std::vector{push("cat.ready", made.id, "catId", *ready.catId)}));
    EXPECT_FALSE(workshop->advance(made.id, CatWorkshop::Announce::push)) << "a ready job is done";

    // The made cat: its own profile, then the pack's files but its profile.
    const Reply fetched = ask(QStringLiteral("GET"), QStringLiteral("/v1/cats/") + *ready.catId);
    const Result<RemoteCat> cat = RemoteCat::decode(QJsonDocument::fromJson(fetched.body).object());
    ASSERT_TRUE(cat.has_value()) << fetched.body.toStdString();
    EXPECT_EQ(cat->name, QStringLiteral("Mochi"));
    EXPECT_EQ(cat->jobId, made.id);
    std::vector<QString> paths;
    for (const RemoteCat::File& file : cat->files) {
        paths.push_back(file.path);
    }
    EXPECT_EQ(paths, (std::vector<QString>{QStringLiteral("cat.json"), QStringLiteral("Clips/clips.json"),
                         QStringLiteral("Clips/idle-sit.mov"), QStringLiteral("Clips/loop-walk.mov"),
                         QStringLiteral("Keyframes/notes.txt"), QStringLiteral("Keyframes/sit.png"),
                         QStringLiteral("Keyframes/stand.png")}));
    const QJsonObject profile =
        QJsonDocument::fromJson(ask(QStringLiteral("GET"), pathOf(cat->files[0].url), {}, false).body).object();
    EXPECT_EQ(profile.value(u"id").toString(), cat->id);
    EXPECT_EQ(profile.value(u"name").toString(), QStringLiteral("Mochi"));
    EXPECT_EQ(profile.value(u"source").toString(), QStringLiteral("generated"));
    EXPECT_EQ(ask(QStringLiteral("GET"), pathOf(cat->files[3].url), {}, false).body, QByteArray("walk movie"));
    const QJsonArray listed = QJsonDocument::fromJson(ask(QStringLiteral("GET"), QStringLiteral("/v1/cats")).body)
                                  .object()
                                  .value(u"cats")
                                  .toArray();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].toObject().value(u"id").toString(), cat->id);
}

TEST_F(CatWorkshopTest, ARedrawOrARetrySendsTheJobBackAndADeletedJobIsGone)
{
    const CatJob made = make(false);
    EXPECT_EQ(made.mode, QStringLiteral("text"));
    EXPECT_TRUE(uploads.empty()) << "no photo, no slot";
    const QString at = QStringLiteral("/v1/cats/jobs/") + made.id;
    ask(QStringLiteral("POST"), at + QStringLiteral("/start"), "{}");
    while (workshop->advance(made.id, CatWorkshop::Announce::quietly)) {
    }
    ASSERT_EQ(workshop->job(made.id)->stage, QStringLiteral("review"));

    const CatJob redrawing = jobOf(ask(QStringLiteral("POST"), at + QStringLiteral("/stills"), R"({"poses":["stand"]})"));
    EXPECT_EQ(redrawing.stage, QStringLiteral("stills"));
    EXPECT_EQ(redrawing.stills[0].state, QStringLiteral("done"));
    EXPECT_EQ(redrawing.stills[1].state, QStringLiteral("pending"));
    EXPECT_FALSE(redrawing.stills[1].preview.has_value()) << "the old picture goes with the redraw";
    EXPECT_EQ(redrawing.progress.stills, 1);
    while (workshop->advance(made.id, CatWorkshop::Announce::quietly)) {
    }
    ask(QStringLiteral("POST"), at + QStringLiteral("/shoot"), "{}");
    while (workshop->job(made.id)->stage == u"clips") {
        workshop->advance(made.id, CatWorkshop::Announce::quietly);
    }
    const CatJob retrying = jobOf(ask(QStringLiteral("POST"), at + QStringLiteral("/clips/idle-sit/retry"), "{}"));
    EXPECT_EQ(retrying.stage, QStringLiteral("clips"));
    EXPECT_EQ(retrying.clips[0].state, QStringLiteral("pending"));
    EXPECT_EQ(retrying.progress.clips, 1);

    EXPECT_EQ(ask(QStringLiteral("DELETE"), at).status, 200);
    EXPECT_EQ(workshop->job(made.id), nullptr);
    EXPECT_EQ(ask(QStringLiteral("GET"), at).status, 404);
    EXPECT_EQ(QJsonDocument::fromJson(ask(QStringLiteral("GET"), QStringLiteral("/v1/cats/jobs")).body)
                  .object()
                  .value(u"jobs")
                  .toArray()
                  .size(),
        0);
}

TEST_F(CatWorkshopTest, RequestsItCannotTakeAreRefusedWithASentence)
{
    const CatJob made = make(false);
    const QString at = QStringLiteral("/v1/cats/jobs/") + made.id;
    struct Case {
        const char* what;
        QString method;
        QString path;
        QByteArray body;
        bool bearer;
        int status;
    };
    const Case cases[] = {
        {"no token", QStringLiteral("GET"), QStringLiteral("/v1/cats/jobs"), {}, false, 401},
        {"no token for a job", QStringLiteral("POST"), at + QStringLiteral("/start"), "{}", false, 401},
        {"no name", QStringLiteral("POST"), QStringLiteral("/v1/cats/jobs"), R"({"name":" ","description":"d"})", true, 400},
        {"unknown job", QStringLiteral("GET"), QStringLiteral("/v1/cats/jobs/job-9"), {}, true, 404},
        {"shoot before the poses", QStringLiteral("POST"), at + QStringLiteral("/shoot"), "{}", true, 409},
        {"redraw before the start", QStringLiteral("POST"), at + QStringLiteral("/stills"), R"({"poses":["sit"]})", true,
            409},
        {"retry before the shoot", QStringLiteral("POST"), at + QStringLiteral("/clips/idle-sit/retry"), "{}", true, 409},
        {"a photo for a job without one", QStringLiteral("PUT"), QStringLiteral("/uploads/") + made.id + QStringLiteral("/photo"),
            "x", false, 404},
        {"a preview not drawn yet", QStringLiteral("GET"), QStringLiteral("/previews/") + made.id + QStringLiteral("/sit.png"),
            {}, false, 404},
        {"a file of no cat", QStringLiteral("GET"), QStringLiteral("/files/cat-x/cat.json"), {}, false, 404},
    };
    for (const Case& c : cases) {
        const Reply reply = ask(c.method, c.path, c.body, c.bearer);
        EXPECT_EQ(reply.status, c.status) << c.what;
        EXPECT_FALSE(QJsonDocument::fromJson(reply.body).object().value(u"error").toString().isEmpty()) << c.what;
    }
    ask(QStringLiteral("POST"), at + QStringLiteral("/start"), "{}");
    EXPECT_EQ(ask(QStringLiteral("POST"), at + QStringLiteral("/start"), "{}").status, 409) << "started twice";
    EXPECT_EQ(ask(QStringLiteral("POST"), at + QStringLiteral("/stills"), R"({"poses":["fly"]})").status, 400)
        << "a pose the job has not";
}

TEST_F(CatWorkshopTest, AMadeCatsFilesAreOnlyThoseOfItsListing)
{
    const CatJob made = make(false);
    const QString at = QStringLiteral("/v1/cats/jobs/") + made.id;
    ask(QStringLiteral("POST"), at + QStringLiteral("/start"), "{}");
    while (workshop->advance(made.id, CatWorkshop::Announce::quietly)) {
    }
    ask(QStringLiteral("POST"), at + QStringLiteral("/shoot"), "{}");
    while (workshop->advance(made.id, CatWorkshop::Announce::quietly)) {
    }
    const QString cat = *workshop->job(made.id)->catId;
    QFile outside(scratch.filePath(QStringLiteral("outside.txt")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("secret");
    outside.close();
    for (const QString& path : {QStringLiteral("../outside.txt"), QStringLiteral("Clips/../../outside.txt"),
             QStringLiteral("%2E%2E/outside.txt"), QStringLiteral("Clips")}) {
        EXPECT_EQ(ask(QStringLiteral("GET"), QStringLiteral("/files/") + cat + u'/' + path, {}, false).status, 404)
            << path.toStdString();
    }
    EXPECT_EQ(ask(QStringLiteral("GET"), QStringLiteral("/files/") + cat + QStringLiteral("/Clips/idle-sit.mov"), {}, false)
                  .body,
        QByteArray("idle movie"));
}

// Told to, the made cats' movies come as text or cut to half, and every
// other file as it is.
TEST_F(CatWorkshopTest, AMadeCatsMoviesMayBeServedBroken)
{
    const CatJob made = make(false);
    const QString at = QStringLiteral("/v1/cats/jobs/") + made.id;
    ask(QStringLiteral("POST"), at + QStringLiteral("/start"), "{}");
    while (workshop->advance(made.id, CatWorkshop::Announce::quietly)) { }
    ask(QStringLiteral("POST"), at + QStringLiteral("/shoot"), "{}");
    while (workshop->advance(made.id, CatWorkshop::Announce::quietly)) { }
    const QString files = QStringLiteral("/files/") + *workshop->job(made.id)->catId + u'/';
    const struct {
        CatWorkshop::Movies movies;
        QByteArray movie;
    } cases[] = {
        {CatWorkshop::Movies::whole, "idle movie"},
        {CatWorkshop::Movies::text, "This is not a movie.\n"},
        {CatWorkshop::Movies::cutShort, "idle "},
    };
    for (const auto& c : cases) {
        workshop->serveMovies(c.movies);
        EXPECT_EQ(ask(QStringLiteral("GET"), files + QStringLiteral("Clips/idle-sit.mov"), {}, false).body, c.movie);
        EXPECT_EQ(ask(QStringLiteral("GET"), files + QStringLiteral("Keyframes/sit.png"), {}, false).body,
            QByteArray("sit picture"));
        EXPECT_EQ(
            ask(QStringLiteral("GET"), files + QStringLiteral("Clips/clips.json"), {}, false).body, QByteArray("{}"));
    }
}

} // namespace
} // namespace nemi::standin
