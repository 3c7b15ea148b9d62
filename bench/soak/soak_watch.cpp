// SPDX-License-Identifier: MIT
// Watches one queloclock process on an X server while its clock runs faster than real time:
// notes every opening of the full-screen stage and the full hour of faked time it belongs to, and
// samples the process's resident memory and open file descriptors. Prints the figures and fails
// on a crash, an hour without a show, or resident memory that grew by more than the limit.
//
//   soak_watch PID START_EPOCH SPEED HOURS
//     START_EPOCH: the faked time of day at which the clock started, seconds since the epoch
//     SPEED:       faked seconds per real second
//     HOURS:       how many full hours to watch

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr long kRssGrowthLimitKb = 2048;
constexpr auto kPollInterval = std::chrono::milliseconds(10);
constexpr auto kSampleInterval = std::chrono::seconds(10);

long ResidentKb(long pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string word;
    while (status >> word) {
        if (word == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
    }
    return -1;
}

long PeakResidentKb(long pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string word;
    while (status >> word) {
        if (word == "VmHWM:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
    }
    return -1;
}

long OpenFds(long pid) {
    std::error_code error;
    long count = 0;
    for (std::filesystem::directory_iterator it("/proc/" + std::to_string(pid) + "/fd", error), end;
         !error && it != end; it.increment(error)) {
        ++count;
    }
    return error ? -1 : count;
}

bool Alive(long pid) {
    return kill(static_cast<pid_t>(pid), 0) == 0 && ResidentKb(pid) >= 0;
}

long WindowPid(Display* display, Window window, Atom pidAtom) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) == Success &&
        data != nullptr) {
        if (type == XA_CARDINAL && format == 32 && items == 1) {
            pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
        }
        XFree(data);
    }
    return pid;
}

// True while a mapped top-level window of the process covers the whole screen.
bool StageShown(Display* display, long pid, Atom pidAtom) {
    const int screen = DefaultScreen(display);
    const int width = DisplayWidth(display, screen);
    const int height = DisplayHeight(display, screen);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, RootWindow(display, screen), &root, &parent, &children, &count)) {
        return false;
    }
    bool shown = false;
    for (unsigned int i = 0; i < count && !shown; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable && attributes.width >= width &&
            attributes.height >= height) {
            shown = WindowPid(display, children[i], pidAtom) == pid;
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return shown;
}

int IgnoreXErrors(Display*, XErrorEvent*) {
    return 0; // windows come and go between the listing and the look at them
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: soak_watch PID START_EPOCH SPEED HOURS\n");
        return 2;
    }
    const long pid = std::atol(argv[1]);
    const double startEpoch = std::atof(argv[2]);
    const double speed = std::atof(argv[3]);
    const int hours = std::atoi(argv[4]);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "soak_watch: no X display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreXErrors);
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);

    using Clock = std::chrono::steady_clock;
    const Clock::time_point realStart = Clock::now();
    const auto fakedNow = [&] {
        const std::chrono::duration<double> real = Clock::now() - realStart;
        return startEpoch + speed * real.count();
    };
    // The first full hour after the start, and the last one watched.
    const double firstHour = std::ceil(startEpoch / 3600.0) * 3600.0;
    const double endFaked = firstHour + (hours - 1) * 3600.0 + 1800.0;

    std::map<long, int> showsPerHour; // full hour (epoch / 3600) -> stage openings
    std::map<long, long> rssPerHour;  // full hour -> last resident memory between shows
    std::vector<long> rss;
    std::vector<long> fds;
    long peakKb = 0;
    bool wasShown = false;
    bool crashed = false;
    Clock::time_point nextSample = Clock::now();
    while (fakedNow() < endFaked) {
        if (!Alive(pid)) {
            crashed = true;
            break;
        }
        const bool shown = StageShown(display, pid, pidAtom);
        if (shown && !wasShown) {
            // A show opens just after its full hour: it counts for the nearest one.
            ++showsPerHour[std::lround(fakedNow() / 3600.0)];
        }
        wasShown = shown;
        // Between shows only: a show holds its stage pictures while it runs.
        if (!shown && Clock::now() >= nextSample) {
            rss.push_back(ResidentKb(pid));
            rssPerHour[static_cast<long>(fakedNow() / 3600.0)] = rss.back();
            fds.push_back(OpenFds(pid));
            peakKb = std::max(peakKb, PeakResidentKb(pid));
            nextSample += kSampleInterval;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    XCloseDisplay(display);

    int missed = 0;
    std::printf("hour   shows  rss kB at the hour's end\n");
    for (int h = 0; h < hours; ++h) {
        const long hour = std::lround(firstHour / 3600.0) + h;
        const int shows = showsPerHour.count(hour) ? showsPerHour[hour] : 0;
        const auto hourOfDay = hour % 24;
        std::printf("%02ld:00  %d      %ld\n", hourOfDay, shows,
                    rssPerHour.count(hour) ? rssPerHour[hour] : -1L);
        missed += shows == 0 ? 1 : 0;
    }
    long rssGrowth = 0;
    if (!rss.empty()) {
        // Growth between shows, from the end of the first hour, when the first show has filled
        // every cache once, to the end of the run.
        const std::size_t settled = std::min(rss.size() - 1, rss.size() / hours);
        long maxAfter = 0;
        for (std::size_t i = settled; i < rss.size(); ++i) {
            maxAfter = std::max(maxAfter, rss[i]);
        }
        rssGrowth = rss.back() - rss[settled];
        long fdMin = fds.front();
        long fdMax = fds.front();
        for (const long f : fds) {
            fdMin = std::min(fdMin, f);
            fdMax = std::max(fdMax, f);
        }
        std::printf("rss kB between shows: first %ld, after first hour %ld, last %ld, max %ld, "
                    "growth %ld; peak during shows %ld\n",
                    rss.front(), rss[settled], rss.back(), maxAfter, rssGrowth, peakKb);
        std::printf("fds: first %ld, last %ld, min %ld, max %ld (%zu samples)\n", fds.front(),
                    fds.back(), fdMin, fdMax, fds.size());
    }
    std::printf("hours missed: %d of %d\n", missed, hours);
    if (crashed) {
        std::printf("FAIL: queloclock ended before the last hour\n");
        return 1;
    }
    if (missed > 0) {
        std::printf("FAIL: %d hours without a show\n", missed);
        return 1;
    }
    if (rssGrowth > kRssGrowthLimitKb) {
        std::printf("FAIL: resident memory grew by %ld kB\n", rssGrowth);
        return 1;
    }
    std::printf("PASS\n");
    return 0;
}
