// A plain window of another client for the end-to-end tests: filled with one colour, either one a
// window manager manages or an override-redirect one (a pop-up), and, as screen lockers do, one
// that raises itself whenever a window is mapped or stacked above it (it watches the root, since
// under a compositing manager the X server reports no change of visibility).
//
//   e2e_x11_window [--override-redirect] [--raise-when-covered] NAME WIDTHxHEIGHT+X+Y RRGGBB
//
// Prints "mapped" once it is mapped and "raised" at each raise of its own, and runs until it is
// ended.
//
//   e2e_x11_window --race ROUNDS WINDOW NAME WIDTHxHEIGHT+X+Y RRGGBB
//
// Races WINDOW (another client's, kept above this one): each round raises this window above it
// while a short-lived window is mapped and destroyed again 0 to 3 ms later, then waits up to ten
// seconds (a loaded machine may hold the program back that long) for WINDOW to come back above
// this one. Prints one line a round and "placed N of ROUNDS" at the end, then exits.
//
//   e2e_x11_window --marker
//
// Makes a top-level window and destroys it at once, never mapped, and prints its id: a listener
// on the root that reports it has been listening since before it was made.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {
struct Options {
    bool overrideRedirect = false;
    bool raiseWhenCovered = false;
    int raceRounds = 0;
    xcb_window_t raced = XCB_WINDOW_NONE;
    std::string name;
    int width = 0, height = 0, x = 0, y = 0;
    uint32_t colour = 0;
};

bool Parse(int argc, char** argv, Options& options) {
    int at = 1;
    for (; at < argc && std::strncmp(argv[at], "--", 2) == 0; ++at) {
        if (std::strcmp(argv[at], "--override-redirect") == 0) {
            options.overrideRedirect = true;
        } else if (std::strcmp(argv[at], "--raise-when-covered") == 0) {
            options.raiseWhenCovered = true;
        } else if (std::strcmp(argv[at], "--race") == 0 && at + 2 < argc) {
            options.raceRounds = std::atoi(argv[++at]);
            options.raced = static_cast<xcb_window_t>(std::strtoul(argv[++at], nullptr, 0));
        } else {
            return false;
        }
    }
    if (argc - at != 3) return false;
    options.name = argv[at];
    if (std::sscanf(argv[at + 1], "%dx%d+%d+%d", &options.width, &options.height, &options.x, &options.y) != 4) return false;
    options.colour = static_cast<uint32_t>(std::strtoul(argv[at + 2], nullptr, 16));
    return options.width > 0 && options.height > 0;
}
// Where each window stands among the root's children, bottom first; -1 when it is not one of them.
int IndexOf(const xcb_window_t* children, int count, xcb_window_t window) {
    for (int i = 0; i < count; ++i) {
        if (children[i] == window) return i;
    }
    return -1;
}

bool Above(xcb_connection_t* connection, xcb_window_t root, xcb_window_t upper, xcb_window_t lower) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    if (!tree) return false;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    const bool above = IndexOf(children, count, upper) > IndexOf(children, count, lower);
    std::free(tree);
    return above;
}

// One round of the race; true when the raced window came back above `window` in time.
bool RaceRound(xcb_connection_t* connection, const xcb_screen_t* screen, xcb_window_t window, const Options& options,
               int round) {
    const uint32_t top = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &top);
    const xcb_window_t brief = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, brief, screen->root, 0, 0, 8, 8, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    xcb_map_window(connection, brief);
    xcb_flush(connection);
    std::this_thread::sleep_for(std::chrono::microseconds(1000 * (round % 4)));
    xcb_destroy_window(connection, brief);
    xcb_flush(connection);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    const auto started = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < until) {
        if (Above(connection, screen->root, options.raced, window)) {
            const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
            std::printf("round %d: above again after %lld ms\n", round, static_cast<long long>(waited.count()));
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::printf("round %d: left under\n", round);
    return false;
}

int Race(xcb_connection_t* connection, const xcb_screen_t* screen, xcb_window_t window, const Options& options) {
    int placed = 0;
    for (int round = 0; round < options.raceRounds; ++round) placed += RaceRound(connection, screen, window, options, round);
    std::printf("placed %d of %d\n", placed, options.raceRounds);
    return 0;
}

int Marker(xcb_connection_t* connection, const xcb_screen_t* screen) {
    const xcb_window_t marker = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, marker, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_destroy_window(connection, marker);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    std::printf("%u\n", marker);
    return 0;
}

// Whether a mapped window lies above the given one among the root's children.
bool Covered(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    if (!tree) return false;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    bool above = false;
    bool covered = false;
    for (int i = 0; i < count && !covered; ++i) {
        if (above) {
            xcb_get_window_attributes_reply_t* attributes =
                xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, children[i]), nullptr);
            covered = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
        }
        above = above || children[i] == window;
    }
    std::free(tree);
    return covered;
}
}  // namespace

int main(int argc, char** argv) {
    const bool marker = argc == 2 && std::strcmp(argv[1], "--marker") == 0;
    Options options;
    if (!marker && !Parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s [--override-redirect] [--raise-when-covered] [--race ROUNDS WINDOW] NAME WxH+X+Y RRGGBB\n"
                     "       %s --marker\n",
                     argv[0], argv[0]);
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) return 1;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (marker) return Marker(connection, screen);
    const xcb_window_t window = xcb_generate_id(connection);
    // The default visual is 24-bit true colour on the test desktop: the colour is the pixel.
    const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    const uint32_t values[] = {options.colour, options.overrideRedirect ? 1u : 0u, events};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, static_cast<int16_t>(options.x),
                      static_cast<int16_t>(options.y), static_cast<uint16_t>(options.width),
                      static_cast<uint16_t>(options.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(options.name.size()), options.name.data());
    if (options.raiseWhenCovered) {
        const uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &rootEvents);
    }
    xcb_map_window(connection, window);
    xcb_flush(connection);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (options.raceRounds > 0) {
        // Mapped first, then raced.
        while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
            const bool mapped = (event->response_type & ~0x80) == XCB_MAP_NOTIFY;
            std::free(event);
            if (mapped) break;
        }
        std::puts("mapped");
        return Race(connection, screen, window, options);
    }
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const uint8_t type = event->response_type & ~0x80;
        const bool stacking = type == XCB_MAP_NOTIFY || type == XCB_CONFIGURE_NOTIFY || type == XCB_CIRCULATE_NOTIFY;
        const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
        if (type == XCB_MAP_NOTIFY && map->event == window && map->window == window) {
            std::puts("mapped");
        }
        if (stacking && options.raiseWhenCovered && Covered(connection, screen->root, window)) {
            const uint32_t above = XCB_STACK_MODE_ABOVE;
            xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
            xcb_flush(connection);
            std::puts("raised");
        }
        std::free(event);
    }
    return 0;
}
