// One DOSBox-X session of the DOSBox-X suite (tests/dosbox_x_suite.cc):
//   node dosbox_x_session.js SESSION_DIR
// Starts DOSBox-X headless with SESSION_DIR/dosbox.conf and drive C: holding
// the files of SESSION_DIR/c, waits until its batch file echoes the end
// marker, then copies drive C: as DOSBox-X left it to SESSION_DIR/out and
// its console text to SESSION_DIR/console.log. The emulator's files live in
// its own file system, so they go in and out through the package's calls.
"use strict";
const fs = require("fs");
const path = require("path");
require("emulators");  // sets globalThis.emulators
const emulators = globalThis.emulators;
emulators.pathPrefix = path.dirname(require.resolve("emulators")) + "/";

const END_MARKER = "DOSBOX-X SESSION DONE";
// A scenario that waits for a key it never gets would hang the session.
const TIME_LIMIT_MS = 150000;

const session = process.argv[2];
let console_text = "";
const save_console = () => fs.writeFileSync(path.join(session, "console.log"), console_text);
process.on("uncaughtException", (error) => {
    console_text += "\n[DOSBox-X stopped: " + (error && error.stack ? error.stack : error) + "]\n";
    save_console();
    process.exit(1);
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

async function copy_out(ci, node, into, prefix = "") {
    for (const child of node.nodes || []) {
        if (prefix === "" && child.name === ".jsdos") continue;  // the package's own settings
        const name = prefix + child.name;
        if (child.nodes) {
            fs.mkdirSync(path.join(into, name), { recursive: true });
            await copy_out(ci, child, into, name + "/");
        } else {
            fs.writeFileSync(path.join(into, name), await ci.fsReadFile(name));
        }
    }
}

(async () => {
    const dosboxConf = fs.readFileSync(path.join(session, "dosbox.conf"), "utf8");
    const init = [{ dosboxConf, jsdosConf: { version: "8" } }, ...files_under(path.join(session, "c"))];
    const ci = await emulators.dosboxXNode(init);
    const ended = await new Promise((resolve) => {
        const timer = setTimeout(() => resolve(false), TIME_LIMIT_MS);
        ci.events().onStdout((text) => {
            console_text += text;
            if (console_text.includes(END_MARKER)) {
                clearTimeout(timer);
                resolve(true);
            }
        });
    });
    if (!ended) console_text += "\n[no end after " + TIME_LIMIT_MS / 1000 + " s]\n";
    const out = path.join(session, "out");
    fs.mkdirSync(out, { recursive: true });
    await copy_out(ci, await ci.fsTree(), out);
    save_console();
    process.exit(ended ? 0 : 1);  // the emulator would keep Node alive
})();
