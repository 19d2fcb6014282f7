#pragma once

#include "catalogue/CatalogueServer.h"
#include "catalogue/demo/RenderContext.h"

namespace catalogue {

// The moment and the address an answer of `server` is made for.
inline demo::RenderContext renderContext(const CatalogueServer& server)
{
    return {server.demo().nowMs(), server.baseUrl().toString()};
}

}  // namespace catalogue
