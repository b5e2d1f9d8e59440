// Keeps one virtual pointer on a wlroots compositor's seat for as long as it runs, so that
// `swaymsg seat seat0 cursor ...` has a pointer to move and press: headless sway has none, and a
// pointer made anew for each command loses its clicks. Prints "ready" once the pointer exists.
//   plimbs-virtual-pointer        (with WAYLAND_DISPLAY set; ends when killed or the compositor
//   ends)
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <stdio.h>
#include <string.h>

static struct wl_seat* seat;
static struct zwlr_virtual_pointer_manager_v1* manager;

static void Global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version)
{
    (void)data;
    (void)version;
    if (strcmp(interface, wl_seat_interface.name) == 0 && !seat)
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        manager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
}

static void GlobalRemove(void* data, struct wl_registry* registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

int main(void)
{
    static const struct wl_registry_listener listener = {Global, GlobalRemove};
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fputs("plimbs-virtual-pointer: cannot connect to the Wayland display\n", stderr);
        return 1;
    }
    wl_registry_add_listener(wl_display_get_registry(display), &listener, NULL);
    wl_display_roundtrip(display);
    if (!seat || !manager) {
        fputs("plimbs-virtual-pointer: the compositor offers no seat or no virtual pointers\n",
              stderr);
        return 1;
    }
    zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
    wl_display_roundtrip(display);
    puts("ready");
    fflush(stdout);
    while (wl_display_dispatch(display) != -1) {
    }
    return 0;
}
