/*
 * Hands every caller a reference to one function-local static key.
 */
#include "navigator_key.h"

NavigatorKey& navigatorKey()
{
    static NavigatorKey key;
    return key;
}
