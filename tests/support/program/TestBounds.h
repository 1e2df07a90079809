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

// What a 32 KB answer, shown and then left open for a minute, may leave the
// program grown by. A release build read 3-4 MB; the sanitizers' build about
// doubles what the many small blocks of laid-out text take.
inline constexpr double longAnswerMostGrowthMB = forBuild(50.0, 100.0);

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

// How much more than with a short answer that may be. Read under the
// sanitizers: 130 ms in the Chats tab, 110 ms in the chat bar.
inline constexpr std::chrono::milliseconds restingLongOverShort = forBuild(300ms, 900ms);

} // namespace bounds

} // namespace nemi::test
