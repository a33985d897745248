/* Takes the clipboard and never answers a request for it: the other program that hangs.
   Prints "ready" once it owns the clipboard, then waits until it is killed. */

#include <stdio.h>
#include <stdlib.h>
#include <xcb/xcb.h>

int main(void) {
  xcb_connection_t* connection = xcb_connect(NULL, NULL);
  if (xcb_connection_has_error(connection)) return 1;
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  xcb_window_t window = xcb_generate_id(connection);
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, NULL);
  xcb_intern_atom_reply_t* clipboard =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, 9, "CLIPBOARD"), NULL);
  if (clipboard == NULL) return 1;
  xcb_set_selection_owner(connection, window, clipboard->atom, XCB_CURRENT_TIME);
  xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
      connection, xcb_get_selection_owner(connection, clipboard->atom), NULL);
  if (owner == NULL || owner->owner != window) return 1;
  free(owner);
  free(clipboard);
  printf("ready\n");
  fflush(stdout);
  xcb_generic_event_t* event;
  while ((event = xcb_wait_for_event(connection)) != NULL) free(event); /* requests ignored */
  xcb_disconnect(connection);
  return 0;
}
