// nemi-guard < input.json: judges one computer-use step as the action guard
// does and prints the decision. The input is a GuardInput written as JSON
// (see guard/GuardInputJson.h); the guard knows no app of its own.
#include "core/policy/ActionGuard.h"
#include "guard/GuardInputJson.h"

#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    using namespace nemi;
    if (argc != 1) {
        std::fprintf(stderr, "Usage: %s < input.json\n", argv[0]);
        return 2;
    }
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) {
        std::fprintf(stderr, "nemi-guard: the input could not be read\n");
        return 2;
    }
    const Result<GuardInput> input = readGuardInput(in.readAll());
    if (!input) {
        std::fprintf(stderr, "nemi-guard: %s\n", input.error().message.toLocal8Bit().constData());
        return 2;
    }
    const GuardDecision decision = ActionGuard(GuardConfig::standard()).evaluate(*input);
    std::fputs(describeDecision(decision, input->action).toUtf8().constData(), stdout);
    return 0;
}
