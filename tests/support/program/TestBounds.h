#pragma once

// The bounds the program tests hold the running program to: how late the GUI
// thread may keep a timer, how much memory an answer may add. They stand here
// together so that each says what a release build and a sanitizer build use,
// and so that the sanitizer build is told apart in one place.
//
// Each bound leaves room for a loaded machine (a two-core CI run with other
// tests beside it): what a quiet machine reads is said beside it.

#include <chrono>

#include <stdio.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define NEMI_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NEMI_TEST_SANITIZED 1
#endif
#endif

#if defined(NEMI_TEST_SANITIZED)
// The sanitizers' runtime: empties the quarantine of freed blocks and gives
// their pages back.
extern "C" void __sanitizer_purge_allocator();
#endif

namespace nemi::test {

// Whether this build runs under the address sanitizer (GCC says so with a
// macro, Clang with a feature test).
#if defined(NEMI_TEST_SANITIZED)
inline constexpr bool sanitizedBuild = true;
#else
inline constexpr bool sanitizedBuild = false;
#endif

// A bound as a plain build needs it and as a sanitizer build does: its
// red zones, shadow memory and the freed memory it keeps aside make the
// program larger, and its checks make every step slower.
template <typename T>
constexpr T forBuild(T plain, T sanitized)
{
    return sanitizedBuild ? sanitized : plain;
}

// The program's resident bytes now. The sanitizers' allocator keeps freed
// blocks aside to catch late uses; they are let go first, as the program's
// own allocator would have them.
inline long long residentBytes()
{
#if defined(NEMI_TEST_SANITIZED)
    __sanitizer_purge_allocator();
#endif
    long long pages = 0;
    long long resident = 0;
    if (FILE* statm = fopen("/proc/self/statm", "r")) {
        if (fscanf(statm, "%lld %lld", &pages, &resident) != 2) {
            resident = 0;
        }
        fclose(statm);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

inline double residentMB()
{
    return static_cast<double>(residentBytes()) / (1024.0 * 1024.0);
}

// Starts the program's peak resident memory afresh from what it holds now
// (freed blocks let go first, as for residentBytes()); false where the
// system does not let it.
inline bool resetPeakResident()
{
#if defined(NEMI_TEST_SANITIZED)
    __sanitizer_purge_allocator();
#endif
    FILE* clearRefs = fopen("/proc/self/clear_refs", "w");
    if (clearRefs == nullptr) {
        return false;
    }
    const bool written = fputs("5", clearRefs) >= 0;
    return fclose(clearRefs) == 0 && written;
}

// The program's peak resident memory since it started or since
// resetPeakResident(), in MiB; -1 where it cannot be read.
inline double peakResidentMB()
{
    double kib = -1;
    if (FILE* status = fopen("/proc/self/status", "r")) {
        char line[256];
        while (fgets(line, sizeof line, status) != nullptr) {
            if (sscanf(line, "VmHWM: %lf kB", &kib) == 1) {
                break;
            }
        }
        fclose(status);
    }
    return kib < 0 ? -1 : kib / 1024.0;
}

namespace bounds {

using namespace std::chrono_literals;

// The longest the GUI thread may keep a timer waiting while an answer streams
// in or the service floods the link. Read under the sanitizers: 56-230 ms.
inline constexpr std::chrono::milliseconds guiMostLate = 250ms;

// The same for a megabyte that comes in one piece. The turn it comes in
// takes the whole piece from the service's message into the chat's store and
// the row before any of it is laid out: about 40 ms in a plain build, up to
// 280 ms under the sanitizers on a loaded two-core machine.
inline constexpr std::chrono::milliseconds onePieceMostLate = forBuild(250ms, 600ms);

// What the program may grow by with a 1 MB answer shown in the Chats tab: the
// text is held a few times over (the service's message, the chat's store,
// the shown text and its layout). A plain build read 145-160 MB; the
// sanitizers' build, which shadows what is in use and gives each block red
// zones, read 183-193 MB streamed and 248-258 MB in one piece.
inline constexpr double megabyteAnswerMostGrowthMB = forBuild(220.0, 400.0);

// What the program may grow by while the service sends 10 MB of allowed
// pieces to one answer, which keeps about 8 Mi characters of them (16 MiB of
// text) and lets the rest go. Read under the sanitizers: 345 MB, about 41
// bytes for each character shown (a megabyte of prose with code blocks
// reads 183-258 MB there, its many wells costing more than its text); the
// plain build holds less of each and is bounded as the sanitized one.
inline constexpr double cutAnswerMostGrowthMB = forBuild(500.0, 500.0);

// What a 32 KB answer, shown and then left open for a minute, may leave the
// program grown by. A release build read 3-4 MB; the sanitizers' build about
// doubles what the many small blocks of laid-out text take.
inline constexpr double longAnswerMostGrowthMB = forBuild(50.0, 100.0);

// What the check of a made cat's clips may take, as it is kept and again as
// it goes on the desktop: each clip the cat needs decoded whole through a
// movie reader, every other clip's first frame. The built-in cat's 42 clips
// read in 0.8-1.6 s in a plain build, and 8-14 s under the sanitizers on a
// loaded machine.
inline constexpr std::chrono::milliseconds clipsChecked = forBuild<std::chrono::milliseconds>(60s, 180s);

// What a resting loop of 1999 frames of 2048 × 2048 may take to settle once
// adopted: its check gives up on it after 30 s, and a plain build may read
// it within that time, and then draws it too.
inline constexpr std::chrono::milliseconds slowLoopSettled = 240s;

// How long the program may take to quit while its movie readers are
// stopped: each is ended at once rather than told to go and given a second.
// Read under the sanitizers with 2 to 5 stopped readers: 0.3-0.9 s on a
// machine loaded 15 to 29 on 8 cores (before: 3.3 s with 3, a second each).
inline constexpr std::chrono::milliseconds quitWithStoppedReaders = forBuild(1000ms, 1500ms);

// What a message over the agent socket's limit may grow the program by while
// the service pours it in: the socket holds no more than the limit (8 MiB, as
// bytes of one frame, or as the characters of the frames so far and the
// bytes of the one at hand) before it refuses it.
inline constexpr double refusedMessageMostGrowthMB = forBuild(50.0, 50.0);

// What adopting a cat whose resting loop has 40 frames of 4096 × 4096 may
// raise the program's peak resident memory by: its readers send its frames at
// the size the cat is drawn at (a few hundred pixels), so the program holds
// the cat at that size, whatever its movie's. Read under the sanitizers, on a
// machine loaded 10 to 13 on 8 cores: 275 MiB, most of it their quarantine of
// freed blocks (256 MiB); frames at the movie's size (a cat all but
// transparent, measured as a speck, before its decodes were bounded by four
// times its drawn height) read 879 MiB.
// The plain build was not measured: its bound is the sanitized reading less
// the quarantine, with room.
inline constexpr double largestFramesCatMostPeakGrowthMB = forBuild(150.0, 450.0);

// What the sanitizers' quarantine of freed blocks may add to the program's
// peak resident memory over what a plain build holds: 256 MiB, the most it
// keeps aside.
inline constexpr double quarantineMB = forBuild(0.0, 256.0);

// How long a quarter of a megabyte with no spaces, or of line breaks, may
// take to show whole. Read under the sanitizers: 3.6 s (no spaces, in
// pieces of 2 KB) and 2.0 s (line breaks, one piece); the plain build is
// bounded by what a person would still call prompt.
inline constexpr std::chrono::milliseconds anyTextShownWithin = forBuild(10000ms, 30000ms);

// How long one paragraph of eight megabytes in one piece may take to show
// whole: about ten seconds in a plain build. Read under the sanitizers:
// 35 s; the room is for a loaded two-core machine.
inline constexpr std::chrono::milliseconds eightMegabytesShownWithin = forBuild(20000ms, 120000ms);

// What the GUI thread may use over half a minute at rest with a megabyte
// answer shown, in the active home window's Chats tab (its backdrop
// repainting four times a second) or in the chat bar. Read under the
// sanitizers: 2.4 s in the Chats tab (2.3 s with a short answer), 1.1 s in
// the chat bar (1.0 s with a short answer).
inline constexpr std::chrono::milliseconds restingGuiMostTime = forBuild(1500ms, 4000ms);

// What the GUI thread may use over the 20 s in which a dozen one-line
// pieces, a quarter of a second apart, fill a fresh chat bar's card to its
// full height and the card then rests. A release build read 0.74 s before
// the card's scroll area could be made to swing between showing its bar
// and not (which took a whole core from then on).
inline constexpr std::chrono::milliseconds filledCardGuiMostTime = forBuild(2000ms, 5000ms);

// How much more than with a short answer that may be. Read under the
// sanitizers: 130 ms in the Chats tab, 110 ms in the chat bar.
inline constexpr std::chrono::milliseconds restingLongOverShort = forBuild(300ms, 900ms);

// How long a test waits on the stand-in service, the keyring and the
// program's answer to them before it fails. These time nothing: each is a
// wait for what takes a second or two on a quiet machine, with room for the
// sanitizers on a loaded two-core one, the same in both builds. Each kind of
// wait has one bound, so that a test never waits longer than another for
// the same thing.

// The program's link to the stand-in comes up, or up again after a drop or
// once the stand-in listens again.
inline constexpr std::chrono::milliseconds linkUp = 20s;

// The program closes the link on a message over its limit; the stand-in, in
// the test's own process, writes the nine megabytes of it first.
inline constexpr std::chrono::milliseconds linkClosed = 30s;

// A tool call, or a turn of two or three, answered: a listing, a read, a
// call denied on its card.
inline constexpr std::chrono::milliseconds callAnswered = 10s;

// An approval card on the screen and at rest; a short answer streamed to its
// end.
inline constexpr std::chrono::milliseconds cardShown = 20s;
inline constexpr std::chrono::milliseconds answerStreamed = 20s;

// A flood worked through: 5000 calls answered, a call of nearly the message
// limit answered, an over-limit message poured until the program stops
// reading it.
inline constexpr std::chrono::milliseconds floodAnswered = 120s;

// A step of computer use answered: the screen taken and read, the cards it
// asks on, its input through XTest, or a paused step waiting for Resume.
inline constexpr std::chrono::milliseconds computerStepAnswered = 150s;

// A sign-in through the stand-in ended (the keyring's save included), or a
// program started again signed in with the keyring's token.
inline constexpr std::chrono::milliseconds signInEnded = 30s;

// The keyring's own window asks for a new keyring's password, the form
// shows that it waits on the keyring, or secret-tool answers a lookup.
inline constexpr std::chrono::milliseconds keyringAnswered = 30s;

// A megabyte answer streamed in pieces of 2 KB and shown whole.
inline constexpr std::chrono::milliseconds megabyteShown = 180s;

} // namespace bounds

} // namespace nemi::test
