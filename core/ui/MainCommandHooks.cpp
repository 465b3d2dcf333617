/*
 * Holds the one set of entries, made on first call and shared.
 */
#include "core/ui/MainCommandHooks.h"

MainCommandHooks& mainCommandHooks()
{
    static MainCommandHooks hooks;
    return hooks;
}
