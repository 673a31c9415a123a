// node validate-json-documents.js MODULES SCHEMA DOCUMENT... - each document against the
// schema with Ajv's validator for the 2020-12 draft that the schema declares, in strict
// mode. Prints each document's name with "valid" or its errors; exits 1 when one fails.
const fs = require("fs");
const path = require("path");

const [modules, schemaFile, ...documents] = process.argv.slice(2);
const Ajv2020 = require(path.resolve(modules, "ajv", "dist", "2020")).default;
const schema = JSON.parse(fs.readFileSync(schemaFile, "utf8"));
const validate = new Ajv2020({ strict: true, allErrors: true }).compile(schema);

let failed = 0;
for (const document of documents) {
  let data;
  try {
    data = JSON.parse(fs.readFileSync(document, "utf8"));
  } catch (error) {
    console.log(`${document} is no JSON document: ${error.message}`);
    ++failed;
    continue;
  }
  if (validate(data)) {
    console.log(`${document} valid`);
  } else {
    console.log(`${document} invalid`);
    for (const error of validate.errors) console.log(`  ${error.instancePath || "/"} ${error.message}`);
    ++failed;
  }
}
process.exit(failed === 0 ? 0 : 1);
