// One DOSBox-X session of the DOSBox-X suite (tests/dosbox_x_suite.cc):
//   node dosbox_x_session.js SESSION_DIR
// Starts DOSBox-X headless with SESSION_DIR/dosbox.conf and drive C: holding
// the files of SESSION_DIR/c; as its batch file echoes that a scenario is
// done, copies that scenario's directory and results to SESSION_DIR/out;
// ends when the batch file echoes the end marker, leaving the console's text
// in SESSION_DIR/console.log. The emulator's files live in its own file
// system, so they go in and out through the package's calls.
"use strict";
const fs = require("fs");
const path = require("path");
require("emulators");  // sets globalThis.emulators
const emulators = globalThis.emulators;
emulators.pathPrefix = path.dirname(require.resolve("emulators")) + "/";

const END_MARKER = "DOSBOX-X SESSION DONE";
// A scenario that waits for a key it never gets would hang the session: the
// limit runs from the last scenario done, so that a session on a loaded
// machine, slower throughout, is not cut off for its length.
const TIME_LIMIT_MS = 150000;

// Exit statuses: done, no end in time, DOSBox-X stopped.
const DONE = 0, TOO_LONG = 1, STOPPED = 3;
const session = process.argv[2];
let console_text = "";
const save_console = () => fs.writeFileSync(path.join(session, "console.log"), console_text);
process.on("uncaughtException", (error) => {
    console_text += "\n[DOSBox-X stopped: " + (error && error.stack ? error.stack : error) + "]\n";
    save_console();
    process.exit(STOPPED);
});

function files_under(dir, prefix = "") {
    let files = [];
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
        const name = prefix + entry.name;
        if (entry.isDirectory()) files = files.concat(files_under(path.join(dir, entry.name), name + "/"));
        else files.push({ path: name, contents: new Uint8Array(fs.readFileSync(path.join(dir, entry.name))) });
    }
    return files;
}

// DOSBox-X keeps the attributes that its host cannot in a file of its own beside
// each file; DOS never sees it.
const dos_file = (node) => !node.nodes && !node.name.startsWith(".DBLOCALFILE_ATR_");

// A finished scenario's directory and its results in RES, copied out at once,
// so that what is done survives a session that DOSBox-X stops on the way.
async function copy_scenario(ci, dir, out) {
    const tree = await ci.fsTree();
    const folder = (name) => (tree.nodes || []).find((node) => node.nodes && node.name === name) || { nodes: [] };
    fs.mkdirSync(path.join(out, dir), { recursive: true });
    fs.mkdirSync(path.join(out, "RES"), { recursive: true });
    for (const node of folder(dir).nodes.filter(dos_file))
        fs.writeFileSync(path.join(out, dir, node.name), await ci.fsReadFile(dir + "/" + node.name));
    for (const node of folder("RES").nodes.filter(dos_file))
        if (node.name.startsWith(dir + "."))
            fs.writeFileSync(path.join(out, "RES", node.name), await ci.fsReadFile("RES/" + node.name));
    fs.writeFileSync(path.join(out, "RES", dir + ".DONE"), "");  // all of it is out
}

(async () => {
    const dosboxConf = fs.readFileSync(path.join(session, "dosbox.conf"), "utf8");
    const init = [{ dosboxConf, jsdosConf: { version: "8" } }, ...files_under(path.join(session, "c"))];
    const ci = await emulators.dosboxXNode(init);
    const out = path.join(session, "out");
    let copies = Promise.resolve(), seen = 0;
    const ended = await new Promise((resolve) => {
        let timer = setTimeout(() => resolve(false), TIME_LIMIT_MS);
        ci.events().onStdout((text) => {
            console_text += text;
            const done = [...console_text.matchAll(/SCENARIO (S\d+) DONE/g)];
            if (seen < done.length) {
                clearTimeout(timer);
                timer = setTimeout(() => resolve(false), TIME_LIMIT_MS);
            }
            for (; seen < done.length; ++seen) {
                const dir = done[seen][1];
                copies = copies.then(() => copy_scenario(ci, dir, out));
            }
            if (console_text.includes(END_MARKER)) {
                clearTimeout(timer);
                resolve(true);
            }
        });
    });
    await copies;
    if (!ended) console_text += "\n[no scenario done for " + TIME_LIMIT_MS / 1000 + " s]\n";
    save_console();
    process.exit(ended ? DONE : TOO_LONG);  // the emulator would keep Node alive
})();
