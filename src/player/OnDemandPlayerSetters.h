#pragma once

#include <QList>

#include <memory>
#include <optional>

class Program;

// What a presenter hands the on-demand player screen (scene "Player") before presenting it.
// The mini player's way back into the player gives the programme, no recommendations and the
// programme again for its resume position.
class OnDemandPlayerSetters {
public:
    virtual ~OnDemandPlayerSetters() = default;

    virtual void setProgram(std::shared_ptr<Program> program) = 0;
    // The programmes of the recommendation row; none: no row.
    virtual void setRecommendedProgramsArray(std::optional<QList<std::shared_ptr<Program>>> programs) = 0;
    // Hands the programme's resume position to the engine.
    virtual void setGlobalTimeForProgram(std::shared_ptr<Program> program) = 0;
};
