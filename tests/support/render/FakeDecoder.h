#pragma once

#include "render/ClipDecoder.h"
#include "support/render/FakeClips.h"

#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace nemi::test {

// A decoder that makes FakeDecode pictures instead of reading movies. Each
// clip can be shaped, made to fail a number of times, or held back until the
// test releases it; every call is recorded with the thread it ran on, and
// the tokens that keep it ready are counted. The test says when it is given
// up, as a decoder whose reader failed is.
class FakeDecoder {
public:
    struct Call {
        QString name;
        double scale = 0;
        std::optional<double> frameWidth;
        QThread* thread = nullptr;
    };

    // The shape of a clip's decode; clips not shaped get FakeDecode's defaults.
    void shape(const QString& name, const std::function<void(FakeDecode&)>& change)
    {
        std::lock_guard guard(m_state->lock);
        m_state->shapes[name] = change;
    }

    // The next `times` decodes of the clip fail; with a scale, only those at it.
    void failNext(const QString& name, int times, std::optional<double> scale = std::nullopt)
    {
        std::lock_guard guard(m_state->lock);
        m_state->failures[name] = {times, scale};
    }

    // Decodes of the clip wait until released; with a scale, only those at it.
    void hold(const QString& name, std::optional<double> scale = std::nullopt)
    {
        std::lock_guard guard(m_state->lock);
        m_state->held[name] = scale;
    }

    void giveUp(bool givenUp)
    {
        std::lock_guard guard(m_state->lock);
        m_state->givenUp = givenUp;
    }

    void release(const QString& name)
    {
        {
            std::lock_guard guard(m_state->lock);
            m_state->held.erase(name);
        }
        m_state->changed.notify_all();
    }

    std::vector<Call> calls() const
    {
        std::lock_guard guard(m_state->lock);
        return m_state->calls;
    }

    std::vector<Call> callsFor(const QString& name) const
    {
        std::vector<Call> found;
        for (const Call& call : calls()) {
            if (call.name == name) {
                found.push_back(call);
            }
        }
        return found;
    }

    // The clips whose decodes were stopped, in order.
    std::vector<QString> stopped() const
    {
        std::lock_guard guard(m_state->lock);
        return m_state->stopped;
    }

    // The tokens that keep the decoder ready, alive now.
    int keptReady() const
    {
        std::lock_guard guard(m_state->lock);
        return m_state->keptReady;
    }

    ClipDecoder decoder() const
    {
        return {decode(), [state = m_state]() -> std::shared_ptr<const void> {
                    std::lock_guard guard(state->lock);
                    ++state->keptReady;
                    return {nullptr, [state](const void*) {
                                std::lock_guard released(state->lock);
                                --state->keptReady;
                            }};
                },
            [state = m_state] {
                std::lock_guard guard(state->lock);
                return state->givenUp;
            }};
    }

    // Lets every held decode go, so that no decode thread waits forever.
    ~FakeDecoder()
    {
        {
            std::lock_guard guard(m_state->lock);
            m_state->closing = true;
        }
        m_state->changed.notify_all();
    }

private:
    std::function<DecodeResult(const Clip&, const DecodeScale&, const std::atomic<bool>&)> decode() const
    {
        return [state = m_state](
                   const Clip& clip, const DecodeScale& asked, const std::atomic<bool>& stop) -> DecodeResult {
            const double scale = asked.scale;
            std::unique_lock guard(state->lock);
            state->calls.push_back({clip.name, scale, asked.frameWidth, QThread::currentThread()});
            // A held decode also ends once stopped, which nothing notifies:
            // it looks again now and then, as a reader does between frames.
            while (!state->changed.wait_for(guard, std::chrono::milliseconds(5), [&] {
                const auto it = state->held.find(clip.name);
                return it == state->held.end() || (it->second && *it->second != scale) || state->closing || stop;
            })) {
            }
            if (stop) {
                state->stopped.push_back(clip.name);
                return failure(QStringLiteral("The decode was stopped."));
            }
            if (auto it = state->failures.find(clip.name); it != state->failures.end() && it->second.first > 0
                && (!it->second.second || *it->second.second == scale)) {
                --it->second.first;
                return failure(QStringLiteral("The clip failed as the test asked."));
            }
            FakeDecode fake{clip};
            fake.scale = scale;
            fake.frameWidth = asked.frameWidth;
            fake.mostHeight = asked.mostHeight;
            fake.mostPerMoviePixel = asked.mostPerMoviePixel;
            if (auto it = state->shapes.find(clip.name); it != state->shapes.end()) {
                it->second(fake);
            }
            return fake.make();
        };
    }

    struct State {
        mutable std::mutex lock;
        std::condition_variable changed;
        std::map<QString, std::function<void(FakeDecode&)>> shapes;
        std::map<QString, std::pair<int, std::optional<double>>> failures;
        std::map<QString, std::optional<double>> held;
        std::vector<Call> calls;
        std::vector<QString> stopped;
        int keptReady = 0;
        bool givenUp = false;
        bool closing = false;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace nemi::test
