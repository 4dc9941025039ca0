// The nodes of the network graph (CZ8FBDFGraph): one per record of the FBD text, joined by their links.
// The graph answers, for every link, the name of the variable that carries its value at run time.
#pragma once

#include "win32.h"

#include <string>
#include <vector>

class CZ8FBDFGraph;

class CZ8FBDFNode {
 public:
  enum Kind : int {
    kOther = 0,
    kVar = 1,
    kComment = 2,
    kBox = 3,
    kLine = 4,
    kContact = 5,
    kCoil = 6,
    kLeftRail = 7,
    kRightRail = 8,
    kOrRail = 9,
    kLabel = 10,
    kJump = 11,
    kCorner = 12,
    kBreak = 13,
  };

  CZ8FBDFNode(Kind kind, DWORD id, int inputs, int outputs);
  virtual ~CZ8FBDFNode();
  CZ8FBDFNode(const CZ8FBDFNode&) = delete;
  CZ8FBDFNode& operator=(const CZ8FBDFNode&) = delete;

  // One line for diagnostics, with the position and size when asked.
  virtual std::string Describe(bool positions) const;
  // The node's cell; a link answers its from node's (or with `toEnd` its to node's).
  virtual POINT Position(bool toEnd = false) const;
  // Reading order: by row, then column, then id.
  virtual int Compare(const CZ8FBDFNode& other) const;
  virtual bool IsLink() const { return false; }
  // Variables: output 0 feeds a node; blocks, coils, labels, jumps and breaks: always; others: never.
  virtual bool Question() const;
  // The name of the value on output `pin`.
  virtual std::string OutputName(int pin);
  // The name of the variable this node stores its input in; empty when none.
  virtual std::string InputName();
  // The value type; not known to the graph.
  virtual std::string ValueType() const { return std::string(); }

  Kind GetKind() const { return kind_; }
  DWORD Id() const { return id_; }
  int Inputs() const { return static_cast<int>(sources_.size()); }
  int Outputs() const { return static_cast<int>(destinations_.size()); }
  const std::vector<CZ8FBDFNode*>& Destinations(int pin) const;
  const std::vector<CZ8FBDFNode*>& Sources(int pin) const;
  // The output pin of the first source of input `pin`; -1 without a source.
  int SourcePin(int pin) const;
  bool IsFedByNegatedLink() const { return negatedInput_; }

  std::string text;
  std::string extra;           // a second text (the property text of a block)
  DWORD mode = 0, number = 0;  // the record's "Y=" style mode and value
  DWORD x = 0, y = 0, w = 0, h = 0;
  std::string projectPath;

 protected:
  friend class CZ8FBDFGraph;
  // The label that starts a description line.
  virtual const char* Label() const;

  Kind kind_;
  DWORD id_;
  bool visiting_ = false;
  bool negatedInput_ = false;
  std::vector<std::vector<CZ8FBDFNode*>> destinations_;  // per output pin
  std::vector<std::vector<CZ8FBDFNode*>> sources_;       // per input pin
  std::vector<std::vector<int>> sourcePins_;             // per input pin, the source's output pin
  CZ8FBDFGraph* graph_ = nullptr;
};

class CZ8FBDFVar : public CZ8FBDFNode {
 public:
  explicit CZ8FBDFVar(DWORD id) : CZ8FBDFNode(kVar, id, 1, 1) {}
  std::string Describe(bool positions) const override;
  bool Question() const override { return !Destinations(0).empty(); }
  std::string OutputName(int pin) override { return text; }
  std::string InputName() override { return negatedInput_ ? std::string() : text; }
};

class CZ8FBDFComment : public CZ8FBDFNode {
 public:
  explicit CZ8FBDFComment(DWORD id) : CZ8FBDFNode(kComment, id, 0, 0) {}
};

class CZ8FBDFBox : public CZ8FBDFNode {
 public:
  CZ8FBDFBox(DWORD id, int inputs, int outputs) : CZ8FBDFNode(kBox, id, inputs, outputs) {}
  std::string Describe(bool positions) const override;
  bool Question() const override { return true; }
  // "instance.output" for a block instance "instance:TYPE" whose type is known, "program.output" for
  // a program called by name; "_id_FBD_Q<id>" otherwise.
  std::string OutputName(int pin) override;

 private:
  bool asking_ = false;  // guard of the type question
};

class CZ8FBDFLine : public CZ8FBDFNode {
 public:
  CZ8FBDFLine(DWORD id, bool negated) : CZ8FBDFNode(kLine, id, 0, 0), negated(negated) {}
  std::string Describe(bool positions) const override;
  POINT Position(bool toEnd) const override;
  bool IsLink() const override { return true; }
  bool IsJoined() const { return joined_; }
  // The name of the variable that carries the link's value; computed once.
  const std::string& SignalName();

  bool negated;
  CZ8FBDFNode* from = nullptr;
  CZ8FBDFNode* to = nullptr;
  int fromPin = 0, toPin = 0;

 private:
  friend class CZ8FBDFGraph;
  bool joined_ = false;
  bool named_ = false;
  std::string signal_;
};

class CZ8FBDFContact : public CZ8FBDFNode {
 public:
  CZ8FBDFContact(DWORD id, DWORD contactMode) : CZ8FBDFNode(kContact, id, 1, 1), contact(contactMode) {}
  std::string Describe(bool positions) const override;
  DWORD contact;  // 0 direct, 1 inverted, 2 rising, 3 falling
};

class CZ8FBDFCoil : public CZ8FBDFNode {
 public:
  CZ8FBDFCoil(DWORD id, DWORD coilMode) : CZ8FBDFNode(kCoil, id, 1, 1), coil(coilMode) {}
  std::string Describe(bool positions) const override;
  bool Question() const override { return true; }
  DWORD coil;  // 0 direct, 1 inverted, 2 reset, 3 set
};

class CZ8FBDFLabel : public CZ8FBDFNode {
 public:
  explicit CZ8FBDFLabel(DWORD id) : CZ8FBDFNode(kLabel, id, 0, 0) {}
  std::string Describe(bool positions) const override;
  bool Question() const override { return true; }
};

class CZ8FBDFJump : public CZ8FBDFNode {
 public:
  explicit CZ8FBDFJump(DWORD id) : CZ8FBDFNode(kJump, id, 1, 0) {}
  std::string Describe(bool positions) const override;
  bool Question() const override { return true; }
};

class CZ8FBDFCorner : public CZ8FBDFNode {
 public:
  explicit CZ8FBDFCorner(DWORD id) : CZ8FBDFNode(kCorner, id, 1, 1) {}
  std::string Describe(bool positions) const override;
  std::string InputName() override;
};

class CZ8FBDFBrk : public CZ8FBDFNode {
 public:
  explicit CZ8FBDFBrk(DWORD id) : CZ8FBDFNode(kBreak, id, 0, 0) {}
  std::string Describe(bool positions) const override;
  bool Question() const override { return true; }
};
