<?xml version="1.0" encoding="UTF-8"?>
<!--
  Test-only: maps the FO dialect written by the FO export module onto standard XSL-FO 1.1, so
  that a standard FO processor can render it and the rendered text can be checked. It keeps the
  text and a plain layout; it is no part of the module.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:fo="http://www.w3.org/1999/XSL/Format" exclude-result-prefixes="">
  <xsl:output method="xml" encoding="UTF-8" indent="no"/>

  <xsl:template match="*"/>
  <xsl:template match="text()"/>

  <xsl:template match="/fo:root">
    <fo:root>
      <fo:layout-master-set>
        <xsl:apply-templates select="fo:layout-master-set/fo:simple-page-master"/>
      </fo:layout-master-set>
      <xsl:apply-templates select="fo:page-sequence"/>
    </fo:root>
  </xsl:template>

  <xsl:template match="fo:simple-page-master">
    <fo:simple-page-master master-name="{@master-name}" page-width="{concat(substring('595.3pt', 1, 7 * not(@page-width)), @page-width)}"
        page-height="{concat(substring('841.9pt', 1, 7 * not(@page-height)), @page-height)}" margin-top="10pt" margin-bottom="10pt"
        margin-left="{concat(substring('42pt', 1, 4 * not(@margin-left)), @margin-left)}"
        margin-right="{concat(substring('42pt', 1, 4 * not(@margin-right)), @margin-right)}">
      <fo:region-body margin-top="60pt" margin-bottom="60pt"/>
      <fo:region-before extent="50pt"/>
      <fo:region-after extent="50pt"/>
    </fo:simple-page-master>
  </xsl:template>

  <!-- Static content first, as the standard wants; the first-page and even variants are left out. -->
  <xsl:template match="fo:page-sequence">
    <fo:page-sequence master-reference="{@master-reference}">
      <xsl:for-each select="fo:static-content[@type = 'odd']">
        <fo:static-content flow-name="{@flow-name}">
          <fo:block><xsl:apply-templates select="*"/></fo:block>
        </fo:static-content>
      </xsl:for-each>
      <fo:flow flow-name="xsl-region-body">
        <fo:block><xsl:apply-templates select="fo:flow/*"/></fo:block>
      </fo:flow>
    </fo:page-sequence>
  </xsl:template>

  <xsl:template match="fo:block">
    <fo:block>
      <xsl:apply-templates select="@*" mode="prop"/>
      <xsl:apply-templates select="*"/>
    </fo:block>
  </xsl:template>

  <xsl:template match="fo:inline">
    <fo:inline>
      <xsl:apply-templates select="style-complete/@*" mode="prop"/>
      <xsl:apply-templates select="*"/>
    </fo:inline>
  </xsl:template>

  <!-- Field instructions (between a field's begin and separate marks) are not shown. -->
  <xsl:template match="text[preceding::field-char[1]/@type = 'begin']"/>
  <xsl:template match="text"><xsl:value-of select="."/></xsl:template>
  <xsl:template match="fo:tab"><xsl:text> </xsl:text></xsl:template>
  <xsl:template match="fo:leader"><fo:leader/></xsl:template>
  <xsl:template match="fo:break[@break-before = 'page']"><fo:block break-before="page"/></xsl:template>
  <xsl:template match="fo:break"><fo:block/></xsl:template>
  <xsl:template match="fo:page-number"><fo:page-number/></xsl:template>
  <xsl:template match="fo:page-number-citation"><xsl:text>?</xsl:text></xsl:template>
  <xsl:template match="fo:numbering"><xsl:text>- </xsl:text></xsl:template>

  <xsl:template match="fo:basic-link[@external-destination]">
    <fo:basic-link external-destination="{@external-destination}"><xsl:apply-templates select="*"/></fo:basic-link>
  </xsl:template>
  <xsl:template match="fo:basic-link"><fo:inline><xsl:apply-templates select="*"/></fo:inline></xsl:template>

  <xsl:template match="fo:footnote">
    <fo:footnote>
      <fo:inline baseline-shift="super" font-size="7pt"><xsl:apply-templates select="fo:inline/*"/></fo:inline>
      <fo:footnote-body><xsl:apply-templates select="fo:footnote-body/*"/></fo:footnote-body>
    </fo:footnote>
  </xsl:template>
  <xsl:template match="fo:endnote">
    <fo:block font-size="9pt"><xsl:apply-templates select="*"/></fo:block>
  </xsl:template>

  <xsl:template match="fo:table">
    <fo:table table-layout="fixed" width="100%">
      <xsl:for-each select="fo:table-column">
        <fo:table-column column-number="{@column-number}" column-width="{@column-width}"/>
      </xsl:for-each>
      <xsl:apply-templates select="fo:table-header | fo:table-body"/>
    </fo:table>
  </xsl:template>
  <xsl:template match="fo:table-header | fo:table-body">
    <xsl:element name="{name()}"><xsl:apply-templates select="fo:table-row"/></xsl:element>
  </xsl:template>
  <xsl:template match="fo:table-row">
    <fo:table-row><xsl:apply-templates select="fo:table-cell"/></fo:table-row>
  </xsl:template>
  <!-- A continued merge is covered by the cell above it. -->
  <xsl:template match="fo:table-cell[@v-merge = 'continue']"/>
  <xsl:template match="fo:table-cell">
    <fo:table-cell>
      <xsl:copy-of select="@number-columns-spanned | @number-rows-spanned"/>
      <xsl:apply-templates select="@*[starts-with(name(), 'border-') or starts-with(name(), 'background')]" mode="prop"/>
      <fo:block><xsl:apply-templates select="*"/></fo:block>
    </fo:table-cell>
  </xsl:template>

  <!-- Pictures from the source folder; shapes and frames keep their text. -->
  <xsl:template match="fo:alternate-content">
    <xsl:for-each select="fo:property/fo:graphic[@type = 'picture']/fo:source[normalize-space(.) != '']">
      <fo:external-graphic src="url('file://{@dir}/word/{.}')" content-width="scale-to-fit" width="60pt"/>
    </xsl:for-each>
    <xsl:apply-templates select="fo:content/*"/>
  </xsl:template>
  <xsl:template match="fo:content/fo:block"><fo:block><xsl:apply-templates select="*"/></fo:block></xsl:template>
  <xsl:template match="shape | group">
    <xsl:apply-templates select="textBox/* | fo:alternate-content"/>
  </xsl:template>

  <!-- Properties that standard XSL-FO knows, with values it accepts. -->
  <xsl:template match="@*" mode="prop"/>
  <xsl:template match="@font-size | @font-weight | @font-style | @text-align | @start-indent | @end-indent
                       | @text-indent | @space-before | @space-after | @keep-with-next | @break-before" mode="prop">
    <xsl:if test="not(. = 'inherit' or . = 'off' or contains(., 'NaN'))">
      <xsl:attribute name="{name()}"><xsl:value-of select="."/></xsl:attribute>
    </xsl:if>
  </xsl:template>
  <xsl:template match="@id" mode="prop">
    <xsl:attribute name="id"><xsl:value-of select="concat(generate-id(..), '-', translate(substring-before(., ';'), ' ', '_'))"/></xsl:attribute>
  </xsl:template>
  <xsl:template match="@color | @background-color | @*[starts-with(name(), 'border-') and contains(name(), '-color')]" mode="prop">
    <xsl:attribute name="{name()}">
      <xsl:if test="not(starts-with(., '#'))">#</xsl:if><xsl:value-of select="."/>
    </xsl:attribute>
  </xsl:template>
  <xsl:template match="@*[starts-with(name(), 'border-') and (contains(name(), '-style') or contains(name(), '-width'))]" mode="prop">
    <xsl:attribute name="{name()}"><xsl:value-of select="."/></xsl:attribute>
  </xsl:template>
  <xsl:template match="@underline[. != 'none' and . != '']" mode="prop">
    <xsl:attribute name="text-decoration">underline</xsl:attribute>
  </xsl:template>
  <xsl:template match="@baseline-shift[. = 'super' or . = 'sub']" mode="prop">
    <xsl:attribute name="baseline-shift"><xsl:value-of select="."/></xsl:attribute>
  </xsl:template>
</xsl:stylesheet>
