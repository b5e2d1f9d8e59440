#!/usr/bin/python3
"""The sizes of the icon that an X11 window gives its desktop, as task bars and window managers
read it (the _NET_WM_ICON property: a width, a height and that many pixels, for each size):
   window_icon_sizes.py WINDOW
prints them as a JSON list of [width, height], in the property's order; needs $DISPLAY."""
import json
import sys

from Xlib import X, display

screen = display.Display()
window = screen.create_resource_object('window', int(sys.argv[1], 0))
icon = window.get_full_property(screen.intern_atom('_NET_WM_ICON'), X.AnyPropertyType)
values = list(icon.value) if icon else []
sizes = []
while len(values) >= 2:
    width, height = values[0], values[1]
    sizes.append([width, height])
    values = values[2 + width * height:]
print(json.dumps(sizes))
