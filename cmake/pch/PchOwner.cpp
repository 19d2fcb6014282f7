// The source that makes the precompiled headers' owner targets compile them.
