/*
 * Reads one property with a blocking org.freedesktop.DBus.Properties.Get call. ConnectToBus opens
 * a private connection, PropertyRequest builds the message, the reply is awaited up to timeoutMs,
 * and UnsignedInVariant unpacks it. Owning wrappers close the connection, unref messages and free
 * the error, so every early return releases what it holds. Every failure along the way gives
 * nothing.
 */
#include "platform/DbusProperty.h"

#include <dbus/dbus.h>
#include <memory>

namespace platform {
namespace {

struct ConnectionCloser {
    void operator()(DBusConnection* connection) const
    {
        // libdbus requires a private connection to be closed before its last reference is dropped.
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
    }
};
struct MessageUnref {
    void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
using Connection = std::unique_ptr<DBusConnection, ConnectionCloser>;
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

class Error {
public:
    // A DBusError must be initialised before libdbus may fill it, and freed afterwards.
    Error() { dbus_error_init(&error_); }
    ~Error() { dbus_error_free(&error_); }
    Error(const Error&) = delete;
    Error& operator=(const Error&) = delete;
    DBusError* get() { return &error_; }

private:
    DBusError error_;
};

Connection ConnectToBus(const std::string& address)
{
    Error error;
    // A private connection: the shared one would be left open, and libdbus would end
    // the process when the bus goes away.
    Connection connection(address.empty() ? dbus_bus_get_private(DBUS_BUS_SYSTEM, error.get())
                                          : dbus_connection_open_private(address.c_str(), error.get()));
    if (!connection) return connection;
    dbus_connection_set_exit_on_disconnect(connection.get(), FALSE);
    // A connection opened by address has not said Hello to the bus yet and must register before it
    // can call anything; dbus_bus_get_private registers by itself.
    if (!address.empty() && !dbus_bus_register(connection.get(), error.get())) return nullptr;
    return connection;
}

Message PropertyRequest(const DbusPropertyQuery& query)
{
    Message request(dbus_message_new_method_call(query.service, query.path, "org.freedesktop.DBus.Properties", "Get"));
    if (!request) return request;
    // libdbus takes the address of each string pointer, not the string itself.
    if (!dbus_message_append_args(request.get(), DBUS_TYPE_STRING, &query.interfaceName, DBUS_TYPE_STRING,
                                  &query.property, DBUS_TYPE_INVALID))
        return nullptr;
    // With auto-start off, a service that is not running produces an error reply instead of being
    // launched.
    dbus_message_set_auto_start(request.get(), FALSE);
    return request;
}

std::optional<uint32_t> UnsignedInVariant(DBusMessage* reply)
{
    DBusMessageIter top;
    // Get answers with a single variant that wraps the value.
    if (!dbus_message_iter_init(reply, &top) || dbus_message_iter_get_arg_type(&top) != DBUS_TYPE_VARIANT)
        return std::nullopt;
    DBusMessageIter inner;
    dbus_message_iter_recurse(&top, &inner);
    const int type = dbus_message_iter_get_arg_type(&inner);
    // D-Bus booleans are marshalled as 32-bit values, so the same dbus_uint32_t receives 0 or 1.
    if (type != DBUS_TYPE_UINT32 && type != DBUS_TYPE_BOOLEAN) return std::nullopt;
    dbus_uint32_t value = 0;
    dbus_message_iter_get_basic(&inner, &value);
    return value;
}

} // namespace

std::optional<uint32_t> ReadDbusProperty(const DbusPropertyQuery& query)
{
    // Each query opens its own connection, which is closed on return.
    Connection connection = ConnectToBus(query.busAddress);
    if (!connection) return std::nullopt;
    Message request = PropertyRequest(query);
    if (!request) return std::nullopt;
    Error error;
    Message reply(
        dbus_connection_send_with_reply_and_block(connection.get(), request.get(), query.timeoutMs, error.get()));
    if (!reply) return std::nullopt;
    return UnsignedInVariant(reply.get());
}

} // namespace platform
