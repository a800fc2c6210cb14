/* A weston module that lets a test drive the headless compositor: it adds a seat with a
 * keyboard and reads commands, one a line, from the file descriptor named by ZUMBRAX_DRIVE_FD:
 *   key CODE 1|0   presses or releases the evdev key CODE on that keyboard
 *   layout NAME    gives the keyboard the XKB layout NAME (us, ru, fr, ...)
 *   close          asks every window to close, as its close button would
 *   app ids        writes "zumbrax drive: app id 'ID'" into weston's log for every window
 * The headless backend has no input devices, so without this nothing could press a key there. */
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <libweston-desktop/libweston-desktop.h>
#include <libweston/libweston.h>
#include <xkbcommon/xkbcommon.h>

/* From libweston's backend interface, exported but not in its public headers. */
void weston_seat_init(struct weston_seat* seat, struct weston_compositor* ec, const char* seat_name);
int weston_seat_init_keyboard(struct weston_seat* seat, struct xkb_keymap* keymap);
void notify_key(struct weston_seat* seat, const struct timespec* time, uint32_t key, enum wl_keyboard_key_state state,
                enum weston_key_state_update update_state);
void weston_seat_update_keymap(struct weston_seat* seat, struct xkb_keymap* keymap);

struct drive {
  struct weston_compositor* compositor;
  struct weston_seat seat;
  char line[256];
  size_t used;
};

static void run_command(struct drive* d, const char* line) {
  unsigned code = 0, down = 0;
  char layout[32];
  if (sscanf(line, "key %u %u", &code, &down) == 2) {
    struct timespec now;
    weston_compositor_get_time(&now);
    notify_key(&d->seat, &now, code, down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED,
               STATE_UPDATE_AUTOMATIC);
  } else if (sscanf(line, "layout %31s", layout) == 1) {
    const struct xkb_rule_names names = {.layout = layout};
    struct xkb_keymap* keymap = xkb_keymap_new_from_names(d->compositor->xkb_context, &names, 0);
    if (!keymap) {
      weston_log("zumbrax drive: no layout '%s'\n", layout);
      return;
    }
    weston_seat_update_keymap(&d->seat, keymap); /* sent to the clients once no key is down */
    xkb_keymap_unref(keymap);
  } else if (strcmp(line, "close") == 0) {
    struct weston_view* view;
    wl_list_for_each(view, &d->compositor->view_list, link) {
      struct weston_desktop_surface* surface = weston_surface_get_desktop_surface(view->surface);
      if (surface) weston_desktop_surface_close(surface);
    }
  } else if (strcmp(line, "app ids") == 0) {
    struct weston_view* view;
    wl_list_for_each(view, &d->compositor->view_list, link) {
      struct weston_desktop_surface* surface = weston_surface_get_desktop_surface(view->surface);
      const char* id = surface ? weston_desktop_surface_get_app_id(surface) : NULL;
      if (surface) weston_log("zumbrax drive: app id '%s'\n", id ? id : "");
    }
  } else {
    weston_log("zumbrax drive: unknown command '%s'\n", line);
  }
}

static int on_readable(int fd, uint32_t mask, void* data) {
  struct drive* d = data;
  (void)mask;
  const ssize_t n = read(fd, d->line + d->used, sizeof d->line - 1 - d->used);
  if (n <= 0) return 0;
  d->used += (size_t)n;
  char* start = d->line;
  char* end;
  while ((end = memchr(start, '\n', d->used - (size_t)(start - d->line)))) {
    *end = '\0';
    run_command(d, start);
    start = end + 1;
  }
  d->used -= (size_t)(start - d->line);
  memmove(d->line, start, d->used);
  if (d->used == sizeof d->line - 1) d->used = 0; /* a line too long for any command */
  return 0;
}

WL_EXPORT int wet_module_init(struct weston_compositor* compositor, int* argc, char* argv[]) {
  (void)argc;
  (void)argv;
  const char* fd_text = getenv("ZUMBRAX_DRIVE_FD");
  if (!fd_text) {
    weston_log("zumbrax drive: ZUMBRAX_DRIVE_FD is not set\n");
    return -1;
  }
  struct drive* d = calloc(1, sizeof *d);
  if (!d) return -1;
  d->compositor = compositor;
  weston_seat_init(&d->seat, compositor, "drive");
  if (weston_seat_init_keyboard(&d->seat, NULL) < 0) {
    weston_log("zumbrax drive: no keyboard: %s\n", strerror(errno));
    return -1;
  }
  struct wl_event_loop* loop = wl_display_get_event_loop(compositor->wl_display);
  if (!wl_event_loop_add_fd(loop, atoi(fd_text), WL_EVENT_READABLE, on_readable, d)) return -1;
  return 0;
}
