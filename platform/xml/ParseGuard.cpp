#include "platform/xml/ParseGuard.h"

#include <libxml/entities.h>
#include <libxml/parserInternals.h>

#include <cstdint>
#include <vector>

namespace vpxml::detail {

namespace {
// Entity text a document may substitute in all: far above what character entities of real
// documents add up to, far below what nested entities ("billion laughs") would build.
constexpr size_t kMaxEntityExpansion = 16 * 1024 * 1024;
// Entities nested deeper than this in one another are refused.
constexpr int kMaxEntityNesting = 40;

void IgnoreExternalSubset(void*, const xmlChar*, const xmlChar*, const xmlChar*) {}
}  // namespace

bool IsBlankText(xmlNodePtr node)
{
    if (node->type != XML_TEXT_NODE)
        return false;
    for (const xmlChar* c = node->content; c && *c; ++c) {
        if (*c != ' ' && *c != '\t' && *c != '\n' && *c != '\r')
            return false;
    }
    return true;
}

ParseGuard::ParseGuard(xmlParserCtxtPtr ctxt)
    : ctxt_(ctxt), defaultEntityDecl_(ctxt->sax->entityDecl), defaultGetEntity_(ctxt->sax->getEntity)
{
    ctxt->_private = this;
    ctxt->sax->entityDecl = EntityDecl;
    ctxt->sax->getEntity = GetEntity;
    ctxt->sax->externalSubset = IgnoreExternalSubset;
}

int ParseGuard::Options(bool hugeText)
{
    int options = XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    if (hugeText)
        options |= XML_PARSE_HUGE;
    return options;
}

ParseError ParseGuard::Error(const std::string& url) const
{
    ParseError error;
    error.errorCode = -1;
    error.url = url;
    if (!refusal_.empty()) {
        error.reason = refusal_;
    } else if (ctxt_->lastError.code != XML_ERR_OK) {
        error.errorCode = ctxt_->lastError.code;
        error.line = ctxt_->lastError.line;
        error.column = ctxt_->lastError.int2;
        error.reason = ctxt_->lastError.message ? ctxt_->lastError.message : "malformed XML";
        while (!error.reason.empty() && error.reason.back() == '\n')
            error.reason.pop_back();
    } else {
        error.reason = "the document could not be parsed";
    }
    return error;
}

ParseGuard* ParseGuard::Of(void* ctx) { return static_cast<ParseGuard*>(static_cast<xmlParserCtxtPtr>(ctx)->_private); }

void ParseGuard::Refuse(const std::string& reason)
{
    if (refusal_.empty())
        refusal_ = reason;
    ctxt_->wellFormed = 0;
    xmlStopParser(ctxt_);
}

// Declarations of external entities are dropped, so that a reference to one is an undefined
// entity and never reads a file.
void ParseGuard::EntityDecl(void* ctx, const xmlChar* name, int type, const xmlChar* publicId,
                            const xmlChar* systemId, xmlChar* content)
{
    if (publicId != nullptr || systemId != nullptr || type == XML_EXTERNAL_GENERAL_PARSED_ENTITY ||
        type == XML_EXTERNAL_GENERAL_UNPARSED_ENTITY || type == XML_EXTERNAL_PARAMETER_ENTITY)
        return;
    Of(ctx)->defaultEntityDecl_(ctx, name, type, publicId, systemId, content);
}

// Every substitution of an internal entity is counted with its full expansion; past the
// bound the document is refused before the text is built.
xmlEntityPtr ParseGuard::GetEntity(void* ctx, const xmlChar* name)
{
    ParseGuard* guard = Of(ctx);
    xmlEntityPtr entity = guard->defaultGetEntity_(ctx, name);
    if (entity == nullptr || entity->etype != XML_INTERNAL_GENERAL_ENTITY)
        return entity;
    const size_t size = guard->ExpandedSize(entity, 0);
    if (size == SIZE_MAX || size > kMaxEntityExpansion - guard->expanded_) {
        guard->Refuse("the document's entities expand beyond the allowed size");
        return nullptr;
    }
    guard->expanded_ += size;
    return entity;
}

// The size of an entity's text with every entity it refers to substituted; SIZE_MAX for a
// loop or a nesting too deep.
size_t ParseGuard::ExpandedSize(xmlEntityPtr entity, int nesting)
{
    if (entity == nullptr || entity->content == nullptr)
        return 0;
    const std::string name = reinterpret_cast<const char*>(entity->name);
    auto known = expandedSize_.find(name);
    if (known != expandedSize_.end())
        return known->second;
    if (nesting > kMaxEntityNesting)
        return SIZE_MAX;
    expandedSize_[name] = SIZE_MAX;  // a reference back to it while counting is a loop
    const std::string content = reinterpret_cast<const char*>(entity->content);
    size_t size = 0;
    for (size_t i = 0; i < content.size() && size != SIZE_MAX;) {
        const size_t end = content[i] == '&' ? content.find(';', i) : std::string::npos;
        xmlEntityPtr inner = nullptr;
        if (end != std::string::npos) {
            const std::string ref = content.substr(i + 1, end - i - 1);
            inner = xmlGetPredefinedEntity(BAD_CAST ref.c_str());
            if (inner == nullptr)
                inner = xmlGetDocEntity(ctxt_->myDoc, BAD_CAST ref.c_str());
        }
        if (inner == nullptr) {
            ++size;
            ++i;
            continue;
        }
        const size_t part = ExpandedSize(inner, nesting + 1);
        size = part == SIZE_MAX || size + part > kMaxEntityExpansion ? SIZE_MAX : size + part;
        i = end + 1;
    }
    expandedSize_[name] = size;
    return size;
}

void DropBlankText(xmlNodePtr node)
{
    std::vector<xmlNodePtr> blanks;
    std::vector<xmlNodePtr> stack{node};
    while (!stack.empty()) {
        xmlNodePtr current = stack.back();
        stack.pop_back();
        if (current->type == XML_TEXT_NODE) {
            if (IsBlankText(current) &&
                (current->parent == nullptr || xmlNodeGetSpacePreserve(current->parent) != 1))
                blanks.push_back(current);
        } else if (current->type == XML_ELEMENT_NODE || current->type == XML_DOCUMENT_NODE) {
            for (xmlNodePtr child = current->children; child; child = child->next)
                stack.push_back(child);
        }
    }
    for (xmlNodePtr blank : blanks) {
        xmlUnlinkNode(blank);
        xmlFreeNode(blank);
    }
}

}  // namespace vpxml::detail
