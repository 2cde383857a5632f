#pragma once
// Reading of the JSON definition files the sprite atlas and the sound bank
// are drawn from: both keep their last good definitions on any error.
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace render {

// Reads path whole into loadFromText(text, error); an error names the file.
template <typename LoadFromText>
bool LoadDefinitionFile(const std::string& path, const char* kind, std::string* error, LoadFromText&& loadFromText) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = std::string("cannot open ") + kind + " " + path;
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  if (!loadFromText(text.str(), error)) {
    if (error) *error = path + ": " + *error;
    return false;
  }
  return true;
}

// Runs parse, turning invalid JSON and a DefinitionError it throws into false
// with the message in error.
template <typename DefinitionError, typename Parse>
bool ParseDefinitions(const char* kind, std::string* error, Parse&& parse) {
  try {
    parse();
  } catch (const nlohmann::json::exception& e) {
    if (error) *error = std::string(kind) + " are not valid JSON: " + e.what();
    return false;
  } catch (const DefinitionError& e) {
    if (error) *error = e.what();
    return false;
  }
  return true;
}

}  // namespace render
