# A desktop notification server for tests: owns org.freedesktop.Notifications on the session bus,
# answers GetServerInformation and GetCapabilities, and writes each Notify as a JSON line to the
# file given first; touches the file given second once the name is owned. Run with Debian's
# /usr/bin/python3 (python3-gi).
import json
import sys

from gi.repository import Gio, GLib

XML = """<node><interface name="org.freedesktop.Notifications">
<method name="GetServerInformation"><arg direction="out" type="s"/><arg direction="out" type="s"/>
<arg direction="out" type="s"/><arg direction="out" type="s"/></method>
<method name="GetCapabilities"><arg direction="out" type="as"/></method>
<method name="Notify"><arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
<arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
<arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/></method>
<method name="CloseNotification"><arg type="u" direction="in"/></method>
</interface></node>"""

log_path, ready_path = sys.argv[1], sys.argv[2]
node = Gio.DBusNodeInfo.new_for_xml(XML)
count = [0]


def on_call(conn, sender, path, iface, method, params, invocation):
    if method == "GetServerInformation":
        invocation.return_value(GLib.Variant("(ssss)", ("fake-notifications", "tests", "1", "1.2")))
    elif method == "GetCapabilities":
        invocation.return_value(GLib.Variant("(as)", (["body"],)))
    elif method == "Notify":
        app, _, icon, summary, body = params.unpack()[:5]
        count[0] += 1
        with open(log_path, "a") as f:
            f.write(json.dumps({"app": app, "icon": icon, "summary": summary, "body": body}) + "\n")
        invocation.return_value(GLib.Variant("(u)", (count[0],)))
    else:
        invocation.return_value(None)


def on_bus(conn, name):
    conn.register_object("/org/freedesktop/Notifications", node.interfaces[0], on_call, None, None)


def on_name(conn, name):
    open(ready_path, "w").close()


Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.Notifications", Gio.BusNameOwnerFlags.NONE, on_bus,
                 on_name, lambda *a: sys.exit(1))
GLib.MainLoop().run()
