<?xml version="1.0" encoding="UTF-8"?>
<!--
  FO export: transforms the package document of an unpacked DOCX folder (every part under an
  oox:part element, see PackageBuilder) into the FO dialect that the FO renderer reads.
  XSLT 1.0 with exsl:node-set; runs unchanged under any XSLT 1.0 processor with EXSLT.
  Formatting layers are written onto the same output element one after the other, so that a
  later layer's attribute replaces an earlier one of the same name.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:fo="http://www.w3.org/1999/XSL/Format"
    xmlns:oox="urn:oox"
    xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"
    xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    xmlns:rel="http://schemas.openxmlformats.org/package/2006/relationships"
    xmlns:prop="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties"
    xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties"
    xmlns:dc="http://purl.org/dc/elements/1.1/"
    xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"
    xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture"
    xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"
    xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006"
    xmlns:v="urn:schemas-microsoft-com:vml"
    xmlns:o="urn:schemas-microsoft-com:office:office"
    xmlns:w10="urn:schemas-microsoft-com:office:word"
    xmlns:exsl="http://exslt.org/common"
    xmlns:fs="urn:flowsheet:stylesheet"
    extension-element-prefixes="exsl"
    exclude-result-prefixes="oox r rel prop cp dc a pic wp mc v o w10 exsl fs">

  <xsl:output method="xml" encoding="UTF-8" indent="no"/>
  <xsl:strip-space elements="*"/>
  <xsl:preserve-space elements="w:t w:instrText w:delText"/>

  <!-- keys and globals -->
  <xsl:key name="Part" match="oox:part" use="@oox:name"/>
  <xsl:key name="styles" match="w:style" use="@w:styleId"/>
  <xsl:key name="default-styles" match="w:style[@w:default='1' or @w:default='true' or @w:default='on']" use="@w:type"/>
  <xsl:key name="numbering-num" match="w:num" use="@w:numId"/>
  <xsl:key name="numbering-abstract" match="w:abstractNum" use="@w:abstractNumId"/>
  <xsl:key name="footnotes" match="w:footnotes/w:footnote" use="@w:id"/>
  <xsl:key name="endnotes" match="w:endnotes/w:endnote" use="@w:id"/>
  <xsl:key name="relationships" match="oox:part/rel:Relationships/rel:Relationship" use="concat(../../@oox:name, '#', @Id)"/>

  <xsl:variable name="relThemeType" select="'http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme'"/>
  <xsl:variable name="document" select="key('Part', 'word/document.xml')/w:document"/>
  <xsl:variable name="body" select="$document/w:body"/>
  <xsl:variable name="stylesRoot" select="key('Part', 'word/styles.xml')/w:styles"/>
  <xsl:variable name="settings" select="key('Part', 'word/settings.xml')/w:settings"/>
  <xsl:variable name="docRels" select="key('Part', 'word/_rels/document.xml.rels')/rel:Relationships"/>
  <xsl:variable name="numbering" select="/oox:package/oox:part/w:numbering"/>
  <xsl:variable name="appProps" select="key('Part', 'docProps/app.xml')/prop:Properties"/>
  <xsl:variable name="coreProps" select="key('Part', 'docProps/core.xml')/cp:coreProperties"/>
  <xsl:variable name="defaultParaStyle" select="key('default-styles', 'paragraph')[1]"/>
  <xsl:variable name="defaultCharStyle" select="key('default-styles', 'character')[1]"/>
  <xsl:variable name="defaultTableStyles" select="key('default-styles', 'table')"/>
  <xsl:variable name="rPrDefault" select="$stylesRoot/w:docDefaults/w:rPrDefault/w:rPr"/>
  <xsl:variable name="pPrDefault" select="$stylesRoot/w:docDefaults/w:pPrDefault/w:pPr"/>
  <xsl:variable name="themeTarget" select="$docRels/rel:Relationship[@Type = $relThemeType][1]/@Target"/>
  <xsl:variable name="minorFont" select="key('Part', concat('word/', $themeTarget))/a:theme/a:themeElements/a:fontScheme/a:minorFont/a:latin/@typeface"/>
  <xsl:variable name="defaultTab" select="$settings/w:defaultTabStop/@w:val"/>
  <xsl:variable name="properties" select="key('Part', 'QelProperties')/oox:QelProperties"/>
  <xsl:variable name="outputName" select="$properties/oox:OutputFOFileName/@value"/>
  <xsl:variable name="sourceDir" select="$properties/oox:TemploraryDirectory/@value"/>
  <xsl:variable name="sections" select="$body//w:sectPr"/>
  <!-- The positions among the body's children of the paragraphs that end a section, found in
       one pass: a section's elements are then a range of positions, with no counting of
       preceding siblings per element. -->
  <xsl:variable name="sectionEndsTree">
    <xsl:for-each select="$body/*">
      <xsl:if test="w:pPr/w:sectPr"><fs:end at="{position()}"/></xsl:if>
    </xsl:for-each>
  </xsl:variable>
  <xsl:variable name="sectionEnds" select="exsl:node-set($sectionEndsTree)/fs:end"/>
  <xsl:variable name="defaultMargin" select="28.35"/>
  <xsl:variable name="regionExtent" select="'792pt'"/>
  <xsl:variable name="upper" select="'ABCDEFGHIJKLMNOPQRSTUVWXYZ'"/>
  <xsl:variable name="lower" select="'abcdefghijklmnopqrstuvwxyz'"/>
  <xsl:variable name="hexDigits" select="'0123456789abcdef'"/>

  <!-- Nothing is written for elements and texts without a rule. -->
  <xsl:template match="*"/>
  <xsl:template match="text()"/>

  <!-- document frame -->
  <xsl:template match="/">
    <xsl:apply-templates select="oox:package"/>
  </xsl:template>

  <xsl:template match="oox:package">
    <fo:root>
      <xsl:call-template name="GatherDocInfo"/>
      <xsl:call-template name="GenerateLayoutMasterSet"/>
      <xsl:call-template name="GeneratePageSequences"/>
    </fo:root>
  </xsl:template>

  <xsl:template name="GatherDocInfo">
    <fo:doc-info>
      <xsl:if test="$appProps">
        <xsl:attribute name="pages"><xsl:value-of select="$appProps/prop:Pages"/></xsl:attribute>
      </xsl:if>
      <xsl:attribute name="useHtmlSpacing">
        <xsl:choose>
          <xsl:when test="$settings/w:compat/w:doNotUseHTMLParagraphAutoSpacing">false</xsl:when>
          <xsl:otherwise>true</xsl:otherwise>
        </xsl:choose>
      </xsl:attribute>
      <xsl:copy-of select="$document/w:background"/>
      <font-table>
        <xsl:for-each select="key('Part', 'word/fontTable.xml')/w:fonts/w:font">
          <font name="{@w:name}">
            <xsl:if test="w:altName"><altName><xsl:value-of select="w:altName/@w:val"/></altName></xsl:if>
            <charset><xsl:value-of select="w:charset/@w:val"/></charset>
            <xsl:if test="w:family"><family><xsl:value-of select="w:family/@w:val"/></family></xsl:if>
            <xsl:if test="w:panose1"><panose><xsl:value-of select="w:panose1/@w:val"/></panose></xsl:if>
            <xsl:if test="w:pitch">
              <fixed>
                <xsl:choose>
                  <xsl:when test="w:pitch/@w:val = 'variable' or w:pitch/@w:val = 'default'">0</xsl:when>
                  <xsl:otherwise>1</xsl:otherwise>
                </xsl:choose>
              </fixed>
            </xsl:if>
            <xsl:if test="w:sig">
              <sig usb0="{w:sig/@w:usb0}" usb1="{w:sig/@w:usb1}" usb2="{w:sig/@w:usb2}" usb3="{w:sig/@w:usb3}" csb0="{w:sig/@w:csb0}" csb1="{w:sig/@w:csb1}"/>
            </xsl:if>
          </font>
        </xsl:for-each>
      </font-table>
      <listSettings>
        <xsl:for-each select="$numbering/w:abstractNum">
          <num id="{@w:abstractNumId}">
            <xsl:apply-templates select="w:lvl" mode="list-setting"/>
          </num>
        </xsl:for-each>
        <xsl:for-each select="$numbering/w:num[w:lvlOverride]">
          <numOverride id="{@w:numId}">
            <xsl:apply-templates select="w:lvlOverride/w:lvl" mode="list-setting"/>
          </numOverride>
        </xsl:for-each>
      </listSettings>
      <pageNumSettings pageCount="{$appProps/prop:Pages}"/>
    </fo:doc-info>
  </xsl:template>

  <xsl:template match="w:lvl" mode="list-setting">
    <lvl index="{@w:ilvl}" text="{w:lvlText/@w:val}" format="{w:numFmt/@w:val}" start="{w:start/@w:val}"/>
  </xsl:template>

  <xsl:template name="GenerateLayoutMasterSet">
    <fo:layout-master-set>
      <xsl:choose>
        <xsl:when test="$sections">
          <xsl:for-each select="$sections">
            <xsl:call-template name="ProcessSection">
              <xsl:with-param name="index" select="position()"/>
            </xsl:call-template>
          </xsl:for-each>
        </xsl:when>
        <xsl:otherwise>
          <xsl:call-template name="CreateDefaultSection"/>
        </xsl:otherwise>
      </xsl:choose>
    </fo:layout-master-set>
  </xsl:template>

  <xsl:template name="CreateDefaultSection">
    <fo:simple-page-master master-name="section1-simple-page-master" continuous="false">
      <fo:region-body region-name="xsl-region-body" hasCols="true" margin-top="21.3pt" margin-bottom="21.3pt">
        <w:cols w:space="708"/>
      </fo:region-body>
      <fo:region-before region-name="xsl-region-before" extent="{$regionExtent}"/>
      <fo:region-after region-name="xsl-region-after" extent="{$regionExtent}" display-align="after"/>
      <pageNumbering format="" start="-1"/>
    </fo:simple-page-master>
  </xsl:template>

  <!-- Page master of one section (context: its w:sectPr). -->
  <xsl:template name="ProcessSection">
    <xsl:param name="index"/>
    <xsl:variable name="mar" select="w:pgMar"/>
    <xsl:variable name="bdr" select="w:pgBorders"/>
    <xsl:variable name="fromPage" select="$bdr/@w:offsetFrom = 'page'"/>
    <fo:simple-page-master master-name="section{$index}-simple-page-master">
      <xsl:attribute name="continuous">
        <xsl:choose>
          <xsl:when test="w:type/@w:val = 'continuous'">true</xsl:when>
          <xsl:otherwise>false</xsl:otherwise>
        </xsl:choose>
      </xsl:attribute>
      <xsl:if test="w:pgSz/@w:w">
        <xsl:attribute name="page-width"><xsl:value-of select="w:pgSz/@w:w div 1440 * 72"/>pt</xsl:attribute>
      </xsl:if>
      <xsl:if test="w:pgSz/@w:h">
        <xsl:attribute name="page-height"><xsl:value-of select="w:pgSz/@w:h div 1440 * 72"/>pt</xsl:attribute>
      </xsl:if>
      <xsl:attribute name="margin-top">
        <xsl:choose>
          <xsl:when test="$mar/@w:header"><xsl:value-of select="$mar/@w:header div 20"/></xsl:when>
          <xsl:otherwise><xsl:value-of select="$defaultMargin"/></xsl:otherwise>
        </xsl:choose>pt</xsl:attribute>
      <xsl:attribute name="margin-bottom">
        <xsl:choose>
          <xsl:when test="$mar/@w:footer"><xsl:value-of select="$mar/@w:footer div 20"/></xsl:when>
          <xsl:otherwise><xsl:value-of select="$defaultMargin"/></xsl:otherwise>
        </xsl:choose>pt</xsl:attribute>
      <xsl:attribute name="margin-right">
        <xsl:call-template name="PageSideMargin">
          <xsl:with-param name="value" select="$mar/@w:right"/>
          <xsl:with-param name="border" select="$bdr/w:right"/>
          <xsl:with-param name="fromPage" select="$fromPage"/>
        </xsl:call-template>pt</xsl:attribute>
      <xsl:attribute name="margin-left">
        <xsl:call-template name="PageSideMargin">
          <xsl:with-param name="value" select="$mar/@w:left"/>
          <xsl:with-param name="border" select="$bdr/w:left"/>
          <xsl:with-param name="fromPage" select="$fromPage"/>
        </xsl:call-template>pt</xsl:attribute>
      <fo:region-body region-name="xsl-region-body">
        <xsl:if test="w:cols"><xsl:attribute name="hasCols">true</xsl:attribute></xsl:if>
        <xsl:call-template name="BodyMargins"/>
        <xsl:if test="w:vAlign">
          <xsl:attribute name="display-align">
            <xsl:call-template name="ConvertVAlign"><xsl:with-param name="value" select="w:vAlign/@w:val"/></xsl:call-template>
          </xsl:attribute>
        </xsl:if>
        <xsl:copy-of select="w:cols"/>
      </fo:region-body>
      <fo:region-before region-name="xsl-region-before" extent="{$regionExtent}">
        <xsl:call-template name="RegionPaddings"/>
      </fo:region-before>
      <fo:region-after region-name="xsl-region-after" extent="{$regionExtent}" display-align="after">
        <xsl:call-template name="RegionPaddings"/>
      </fo:region-after>
      <pageNumbering format="{w:pgNumType/@w:fmt}">
        <xsl:attribute name="start">
          <xsl:choose>
            <xsl:when test="w:pgNumType/@w:start"><xsl:value-of select="w:pgNumType/@w:start"/></xsl:when>
            <xsl:otherwise>-1</xsl:otherwise>
          </xsl:choose>
        </xsl:attribute>
      </pageNumbering>
    </fo:simple-page-master>
  </xsl:template>

  <xsl:template name="PageSideMargin">
    <xsl:param name="value"/>
    <xsl:param name="border"/>
    <xsl:param name="fromPage"/>
    <xsl:choose>
      <xsl:when test="$border and $fromPage"><xsl:value-of select="$border/@w:space"/></xsl:when>
      <xsl:when test="$border and $value"><xsl:value-of select="$value div 20 - $border/@w:sz div 8 - $border/@w:space"/></xsl:when>
      <xsl:when test="$border"><xsl:value-of select="$defaultMargin - $border/@w:sz div 8 - $border/@w:space"/></xsl:when>
      <xsl:when test="$value"><xsl:value-of select="$value div 20"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="$defaultMargin"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Margins and paddings of the region body (context: w:sectPr). -->
  <xsl:template name="BodyMargins">
    <xsl:variable name="m" select="w:pgMar"/>
    <xsl:variable name="b" select="w:pgBorders"/>
    <xsl:choose>
      <xsl:when test="not($b)">
        <xsl:if test="$m/@w:top">
          <xsl:attribute name="margin-top">
            <xsl:choose>
              <xsl:when test="$m/@w:header"><xsl:value-of select="($m/@w:top - $m/@w:header) div 20"/></xsl:when>
              <xsl:otherwise><xsl:value-of select="$m/@w:top div 20 - $defaultMargin"/></xsl:otherwise>
            </xsl:choose>pt</xsl:attribute>
        </xsl:if>
        <xsl:if test="$m/@w:bottom">
          <xsl:attribute name="margin-bottom">
            <xsl:choose>
              <xsl:when test="$m/@w:footer"><xsl:value-of select="($m/@w:bottom - $m/@w:footer) div 20"/></xsl:when>
              <xsl:otherwise><xsl:value-of select="$m/@w:bottom div 20 - $defaultMargin"/></xsl:otherwise>
            </xsl:choose>pt</xsl:attribute>
        </xsl:if>
      </xsl:when>
      <xsl:otherwise>
        <xsl:variable name="fromPage" select="$b/@w:offsetFrom = 'page'"/>
        <xsl:if test="$b/w:top">
          <xsl:variable name="s" select="$b/w:top/@w:space"/>
          <xsl:variable name="z" select="$b/w:top/@w:sz"/>
          <xsl:choose>
            <xsl:when test="$fromPage">
              <xsl:attribute name="margin-top"><xsl:value-of select="$s - $m/@w:header div 20"/>pt</xsl:attribute>
              <xsl:attribute name="padding-top"><xsl:value-of select="$m/@w:top div 20 - $s - $z div 8"/>pt</xsl:attribute>
            </xsl:when>
            <xsl:otherwise>
              <xsl:attribute name="margin-top"><xsl:value-of select="($m/@w:top - $m/@w:header) div 20 - $s - $z div 8"/>pt</xsl:attribute>
              <xsl:attribute name="padding-top"><xsl:value-of select="$s"/>pt</xsl:attribute>
            </xsl:otherwise>
          </xsl:choose>
        </xsl:if>
        <xsl:if test="$b/w:bottom">
          <xsl:variable name="s" select="$b/w:bottom/@w:space"/>
          <xsl:variable name="z" select="$b/w:bottom/@w:sz"/>
          <xsl:choose>
            <xsl:when test="$fromPage">
              <xsl:attribute name="margin-bottom"><xsl:value-of select="$s - $m/@w:footer div 20"/>pt</xsl:attribute>
              <xsl:attribute name="padding-bottom"><xsl:value-of select="$m/@w:bottom div 20 - $s - $z div 8"/>pt</xsl:attribute>
            </xsl:when>
            <xsl:otherwise>
              <xsl:attribute name="margin-bottom"><xsl:value-of select="($m/@w:bottom - $m/@w:footer) div 20 - $s - $z div 8"/>pt</xsl:attribute>
              <xsl:attribute name="padding-bottom"><xsl:value-of select="$s"/>pt</xsl:attribute>
            </xsl:otherwise>
          </xsl:choose>
        </xsl:if>
        <xsl:call-template name="RegionPaddings"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Left and right paddings from page borders (context: w:sectPr). -->
  <xsl:template name="RegionPaddings">
    <xsl:variable name="m" select="w:pgMar"/>
    <xsl:variable name="b" select="w:pgBorders"/>
    <xsl:variable name="fromPage" select="$b/@w:offsetFrom = 'page'"/>
    <xsl:if test="$b/w:left">
      <xsl:attribute name="padding-left">
        <xsl:choose>
          <xsl:when test="$fromPage"><xsl:value-of select="$m/@w:left div 20 - $b/w:left/@w:sz div 8 - $b/w:left/@w:space"/></xsl:when>
          <xsl:otherwise><xsl:value-of select="$b/w:left/@w:space"/></xsl:otherwise>
        </xsl:choose>pt</xsl:attribute>
    </xsl:if>
    <xsl:if test="$b/w:right">
      <xsl:attribute name="padding-right">
        <xsl:choose>
          <xsl:when test="$fromPage"><xsl:value-of select="$m/@w:right div 20 - $b/w:right/@w:sz div 8 - $b/w:right/@w:space"/></xsl:when>
          <xsl:otherwise><xsl:value-of select="$b/w:right/@w:space"/></xsl:otherwise>
        </xsl:choose>pt</xsl:attribute>
    </xsl:if>
  </xsl:template>

  <xsl:template name="ConvertVAlign">
    <xsl:param name="value"/>
    <xsl:choose>
      <xsl:when test="$value = 'top'">before</xsl:when>
      <xsl:when test="$value = 'center'">center</xsl:when>
      <xsl:when test="$value = 'bottom'">after</xsl:when>
      <xsl:otherwise>auto</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="GeneratePageSequences">
    <xsl:variable name="count" select="count($sections)"/>
    <xsl:choose>
      <!-- More than one main document part: each body numbers its own sections. -->
      <xsl:when test="count($body) &gt; 1 and $sections">
        <xsl:for-each select="$sections">
          <xsl:variable name="index" select="position()"/>
          <xsl:call-template name="PageSequence">
            <xsl:with-param name="index" select="$index"/>
            <xsl:with-param name="elements" select="$body/*[count(preceding-sibling::*[w:pPr/w:sectPr]) + 1 = $index]"/>
          </xsl:call-template>
        </xsl:for-each>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="SplitSections">
          <xsl:with-param name="elements" select="$body/*"/>
          <xsl:with-param name="ends" select="$sectionEnds"/>
          <xsl:with-param name="sects" select="$sections"/>
          <xsl:with-param name="inherited" select="/.."/>
          <xsl:with-param name="first" select="1"/>
          <xsl:with-param name="last" select="$count + number($count = 0)"/>
          <xsl:with-param name="offset" select="0"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Page sequences $first to $last. $elements are the body's children from the first element
       of section $first on, $offset the position of the element before them, $ends the ends
       of sections $first onwards, $sects the sections' properties from $first on, and
       $inherited the header and footer references that sections before $first hand down.
       Halving the range keeps the work at the document's length times the logarithm of the
       number of sections. Sections past the last end run to the end of the body, so all but
       the first of them are empty. -->
  <xsl:template name="SplitSections">
    <xsl:param name="elements"/>
    <xsl:param name="ends"/>
    <xsl:param name="sects"/>
    <xsl:param name="inherited"/>
    <xsl:param name="first"/>
    <xsl:param name="last"/>
    <xsl:param name="offset"/>
    <xsl:choose>
      <xsl:when test="$first = $last">
        <xsl:call-template name="PageSequence">
          <xsl:with-param name="index" select="$first"/>
          <xsl:with-param name="elements" select="$elements"/>
          <xsl:with-param name="sect" select="$sects[1]"/>
          <xsl:with-param name="refs" select="$inherited | $sects[1]/*[self::w:headerReference or self::w:footerReference]"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:variable name="middle" select="floor(($first + $last) div 2)"/>
        <xsl:variable name="endIndex" select="$middle - $first + 1"/>
        <xsl:variable name="split">
          <xsl:choose>
            <xsl:when test="$ends[$endIndex]"><xsl:value-of select="$ends[$endIndex]/@at - $offset"/></xsl:when>
            <xsl:otherwise><xsl:value-of select="count($elements)"/></xsl:otherwise>
          </xsl:choose>
        </xsl:variable>
        <xsl:variable name="seen" select="$inherited | $sects[position() &lt;= $endIndex]/*[self::w:headerReference or self::w:footerReference]"/>
        <xsl:call-template name="SplitSections">
          <xsl:with-param name="elements" select="$elements[position() &lt;= $split]"/>
          <xsl:with-param name="ends" select="$ends[position() &lt;= $endIndex]"/>
          <xsl:with-param name="sects" select="$sects[position() &lt;= $endIndex]"/>
          <xsl:with-param name="inherited" select="$inherited"/>
          <xsl:with-param name="first" select="$first"/>
          <xsl:with-param name="last" select="$middle"/>
          <xsl:with-param name="offset" select="$offset"/>
        </xsl:call-template>
        <xsl:call-template name="SplitSections">
          <xsl:with-param name="elements" select="$elements[position() &gt; $split]"/>
          <xsl:with-param name="ends" select="$ends[position() &gt; $endIndex]"/>
          <xsl:with-param name="sects" select="$sects[position() &gt; $endIndex]"/>
          <!-- Only the latest reference of each kind and type is handed down. -->
          <xsl:with-param name="inherited" select="$seen[self::w:headerReference][@w:type = 'first'][last()]
              | $seen[self::w:headerReference][@w:type = 'even'][last()] | $seen[self::w:headerReference][@w:type = 'default'][last()]
              | $seen[self::w:footerReference][@w:type = 'first'][last()] | $seen[self::w:footerReference][@w:type = 'even'][last()]
              | $seen[self::w:footerReference][@w:type = 'default'][last()]"/>
          <xsl:with-param name="first" select="$middle + 1"/>
          <xsl:with-param name="last" select="$last"/>
          <xsl:with-param name="offset" select="$offset + $split"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Page sequence of section $index: its body elements, its properties and the header and
       footer references of this and all earlier sections. -->
  <xsl:template name="PageSequence">
    <xsl:param name="index"/>
    <xsl:param name="elements"/>
    <xsl:param name="sect" select="$sections[$index]"/>
    <xsl:param name="refs" select="$sections[position() &lt;= $index]/*[self::w:headerReference or self::w:footerReference]"/>
    <fo:page-sequence master-reference="section{$index}-simple-page-master">
      <fo:flow flow-name="xsl-region-body">
        <xsl:apply-templates select="$elements[not(self::w:sectPr)]"/>
      </fo:flow>
      <xsl:call-template name="ProcessHeaderFooter">
        <xsl:with-param name="sect" select="$sect"/>
        <xsl:with-param name="refs" select="$refs[self::w:headerReference]"/>
        <xsl:with-param name="kind" select="'header'"/>
      </xsl:call-template>
      <xsl:call-template name="ProcessHeaderFooter">
        <xsl:with-param name="sect" select="$sect"/>
        <xsl:with-param name="refs" select="$refs[self::w:footerReference]"/>
        <xsl:with-param name="kind" select="'footer'"/>
      </xsl:call-template>
    </fo:page-sequence>
  </xsl:template>

  <!-- Header or footer content of a section, from the references of its kind ($refs, in
       document order up to the section's own). A section without a reference of a type takes
       the nearest earlier section's reference of that type. -->
  <xsl:template name="ProcessHeaderFooter">
    <xsl:param name="sect"/>
    <xsl:param name="refs"/>
    <xsl:param name="kind"/>
    <xsl:variable name="flow">
      <xsl:choose>
        <xsl:when test="$kind = 'header'">xsl-region-before</xsl:when>
        <xsl:otherwise>xsl-region-after</xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:if test="$sect/w:titlePg[not(@w:val = '0' or @w:val = 'false' or @w:val = 'off')]">
      <xsl:variable name="first" select="$refs[@w:type = 'first'][last()]"/>
      <xsl:choose>
        <xsl:when test="$first">
          <xsl:call-template name="CreateStaticContent">
            <xsl:with-param name="ref" select="$first"/>
            <xsl:with-param name="flow" select="$flow"/>
            <xsl:with-param name="type" select="'first'"/>
          </xsl:call-template>
        </xsl:when>
        <xsl:otherwise>
          <fo:static-content flow-name="{$flow}" type="first"/>
        </xsl:otherwise>
      </xsl:choose>
    </xsl:if>
    <xsl:if test="$settings/w:evenAndOddHeaders[not(@w:val = '0' or @w:val = 'false' or @w:val = 'off')]">
      <xsl:variable name="even" select="$refs[@w:type = 'even'][last()]"/>
      <xsl:if test="$even">
        <xsl:call-template name="CreateStaticContent">
          <xsl:with-param name="ref" select="$even"/>
          <xsl:with-param name="flow" select="$flow"/>
          <xsl:with-param name="type" select="'even'"/>
        </xsl:call-template>
      </xsl:if>
    </xsl:if>
    <xsl:variable name="odd" select="$refs[@w:type = 'default'][last()]"/>
    <xsl:if test="$odd">
      <xsl:call-template name="CreateStaticContent">
        <xsl:with-param name="ref" select="$odd"/>
        <xsl:with-param name="flow" select="$flow"/>
        <xsl:with-param name="type" select="'odd'"/>
      </xsl:call-template>
    </xsl:if>
  </xsl:template>

  <xsl:template name="CreateStaticContent">
    <xsl:param name="ref"/>
    <xsl:param name="flow"/>
    <xsl:param name="type"/>
    <xsl:variable name="target" select="key('relationships', concat('word/_rels/document.xml.rels#', $ref/@r:id))/@Target"/>
    <xsl:if test="$target">
      <fo:static-content flow-name="{$flow}" type="{$type}">
        <xsl:apply-templates select="key('Part', concat('word/', $target))/*/*"/>
      </fo:static-content>
    </xsl:if>
  </xsl:template>

  <!-- paragraphs -->
  <xsl:template match="w:p">
    <xsl:param name="mark"/>
    <xsl:variable name="numId">
      <xsl:call-template name="GetNumId"/>
    </xsl:variable>
    <xsl:variable name="abstract" select="key('numbering-abstract', key('numbering-num', string($numId))/w:abstractNumId/@w:val)"/>
    <xsl:choose>
      <xsl:when test="string($numId) != '' and string($abstract[1]/w:lvl[1]/w:lvlText/@w:val) != ''">
        <xsl:call-template name="CreateNum">
          <xsl:with-param name="numId" select="string($numId)"/>
        </xsl:call-template>
        <xsl:call-template name="ParagraphEndnotes"/>
      </xsl:when>
      <xsl:when test="parent::w:footnote or parent::w:endnote">
        <xsl:call-template name="NoteBlock">
          <xsl:with-param name="mark" select="$mark"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <fo:block>
          <xsl:call-template name="GetPStyle"/>
          <xsl:choose>
            <xsl:when test="w:pPr/w:framePr[@w:x or @w:y or @w:hAnchor or @w:h or @w:w] and not(ancestor::w:tbl)">
              <fo:alternate-content>
                <fo:property type="runtime">
                  <fo:wrap>
                    <xsl:attribute name="type">
                      <xsl:choose>
                        <xsl:when test="w:pPr/w:framePr/@w:wrap = 'notBeside'">topAndBottom</xsl:when>
                        <xsl:when test="string(w:pPr/w:framePr/@w:wrap) != ''">square</xsl:when>
                        <xsl:otherwise>none</xsl:otherwise>
                      </xsl:choose>
                    </xsl:attribute>
                  </fo:wrap>
                  <fo:inline-properties/>
                  <fo:graphic type="LargeLetter"/>
                </fo:property>
                <fo:content>
                  <fo:block>
                    <xsl:call-template name="ParagraphBody"/>
                  </fo:block>
                </fo:content>
              </fo:alternate-content>
            </xsl:when>
            <xsl:otherwise>
              <xsl:call-template name="ParagraphBody"/>
            </xsl:otherwise>
          </xsl:choose>
        </fo:block>
        <xsl:call-template name="ParagraphEndnotes"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Bookmark id, properties and content of an ordinary paragraph. -->
  <xsl:template name="ParagraphBody">
    <xsl:call-template name="ProcessBookmarks"/>
    <xsl:choose>
      <xsl:when test="not(*[not(self::w:pPr or self::w:bookmarkStart)])">
        <xsl:call-template name="ApplyParaProperties">
          <xsl:with-param name="withMark" select="true()"/>
        </xsl:call-template>
        <xsl:if test="not(w:pPr/w:sectPr and not(preceding-sibling::*[1]/w:pPr/w:sectPr))">
          <fo:leader/>
        </xsl:if>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="ApplyParaProperties"/>
        <xsl:apply-templates select="*" mode="content"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Paragraph content: runs and the containers that hold runs. Tracked insertions, moves
       and custom XML wrappers keep their text. -->
  <xsl:template match="*" mode="content"/>
  <xsl:template match="w:r | w:sdt | w:hyperlink | w:fldSimple | w:smartTag" mode="content">
    <xsl:apply-templates select="."/>
  </xsl:template>
  <xsl:template match="w:ins | w:moveTo | w:customXml" mode="content">
    <xsl:apply-templates select="*" mode="content"/>
  </xsl:template>

  <xsl:template name="ParagraphEndnotes">
    <xsl:for-each select=".//w:endnoteReference">
      <xsl:variable name="mark">
        <xsl:call-template name="EndnoteMark"/>
      </xsl:variable>
      <fo:endnote>
        <xsl:apply-templates select="key('endnotes', current()/@w:id)/w:p">
          <xsl:with-param name="mark" select="string($mark)"/>
        </xsl:apply-templates>
      </fo:endnote>
    </xsl:for-each>
  </xsl:template>

  <xsl:template name="GetPStyle">
    <xsl:if test="w:pPr/w:pStyle">
      <xsl:attribute name="fo:pStyle"><xsl:value-of select="w:pPr/w:pStyle/@w:val"/></xsl:attribute>
    </xsl:if>
    <xsl:if test="w:pPr/w:contextualSpacing">
      <xsl:attribute name="fo:contextualSpacing">true</xsl:attribute>
    </xsl:if>
  </xsl:template>

  <xsl:template name="ProcessBookmarks">
    <xsl:if test="w:bookmarkStart">
      <xsl:attribute name="id">
        <xsl:for-each select="w:bookmarkStart"><xsl:value-of select="@w:name"/>;</xsl:for-each>
      </xsl:attribute>
    </xsl:if>
  </xsl:template>

  <xsl:template name="SetHeadingLevel">
    <xsl:param name="style" select="key('styles', w:pPr/w:pStyle/@w:val)[@w:type = 'paragraph'][last()]"/>
    <xsl:param name="steps" select="0"/>
    <xsl:if test="$style and $steps &lt;= 5">
      <xsl:variable name="name" select="$style/w:name/@w:val"/>
      <xsl:choose>
        <xsl:when test="$name = 'heading 1'"><xsl:attribute name="headingLvl">1</xsl:attribute></xsl:when>
        <xsl:when test="$name = 'heading 2'"><xsl:attribute name="headingLvl">2</xsl:attribute></xsl:when>
        <xsl:when test="$name = 'heading 3'"><xsl:attribute name="headingLvl">3</xsl:attribute></xsl:when>
        <xsl:when test="$style/w:basedOn/@w:val != $style/@w:styleId">
          <xsl:call-template name="SetHeadingLevel">
            <xsl:with-param name="style" select="key('styles', $style/w:basedOn/@w:val)[@w:type = 'paragraph'][last()]"/>
            <xsl:with-param name="steps" select="$steps + 1"/>
          </xsl:call-template>
        </xsl:when>
      </xsl:choose>
    </xsl:if>
  </xsl:template>

  <!-- Applies a style: its base styles first (a style met twice ends the walk), then its own
       paragraph, run and table properties. -->
  <xsl:template name="ApplyStyle">
    <xsl:param name="style"/>
    <xsl:param name="runOnly" select="false()"/>
    <xsl:param name="visited" select="'|'"/>
    <xsl:if test="$style and not(contains($visited, concat('|', $style/@w:styleId, '|')))">
      <xsl:variable name="base" select="$style/w:basedOn/@w:val"/>
      <xsl:if test="$base and $base != $style/@w:styleId">
        <xsl:call-template name="ApplyStyle">
          <xsl:with-param name="style" select="key('styles', $base)[@w:type = $style/@w:type][last()]"/>
          <xsl:with-param name="runOnly" select="$runOnly"/>
          <xsl:with-param name="visited" select="concat($visited, $style/@w:styleId, '|')"/>
        </xsl:call-template>
      </xsl:if>
      <xsl:choose>
        <xsl:when test="$runOnly">
          <xsl:apply-templates select="$style/w:rPr/*[not(self::w:rStyle)]" mode="rPr"/>
        </xsl:when>
        <xsl:otherwise>
          <xsl:for-each select="$style/w:pPr | $style/w:rPr">
            <xsl:choose>
              <xsl:when test="self::w:pPr">
                <xsl:apply-templates select="*[not(self::w:pStyle or self::w:listPr or self::w:numPr or self::w:tabs)]" mode="pPr"/>
              </xsl:when>
              <xsl:otherwise>
                <xsl:apply-templates select="*[not(self::w:rStyle)]" mode="rPr"/>
              </xsl:otherwise>
            </xsl:choose>
          </xsl:for-each>
          <xsl:apply-templates select="$style/w:tblPr/*[not(self::w:trPr or self::w:tcPr)]" mode="tbl"/>
        </xsl:otherwise>
      </xsl:choose>
    </xsl:if>
  </xsl:template>

  <!-- Layers of a paragraph block, context w:p. -->
  <xsl:template name="ApplyParaProperties">
    <xsl:param name="withMark" select="false()"/>
    <xsl:call-template name="ParaBaseGroup"/>
    <xsl:call-template name="ParaOtherGroup">
      <xsl:with-param name="withMark" select="$withMark"/>
    </xsl:call-template>
    <xsl:call-template name="ParaTabsGroup"/>
  </xsl:template>

  <xsl:template name="ParaBaseGroup">
    <xsl:variable name="styleId" select="w:pPr/w:pStyle/@w:val"/>
    <xsl:call-template name="GetPStyle"/>
    <xsl:if test="$minorFont">
      <xsl:attribute name="font-family"><xsl:value-of select="$minorFont"/></xsl:attribute>
    </xsl:if>
    <xsl:call-template name="SetHeadingLevel"/>
    <xsl:apply-templates select="$rPrDefault/*" mode="rPr"/>
    <xsl:apply-templates select="$pPrDefault/*[not(self::w:pStyle or self::w:listPr or self::w:numPr or self::w:tabs)]" mode="pPr"/>
    <xsl:call-template name="ApplyStyle">
      <xsl:with-param name="style" select="$defaultParaStyle"/>
    </xsl:call-template>
    <xsl:call-template name="ApplyStyle">
      <xsl:with-param name="style" select="key('styles', $styleId)[@w:type = 'paragraph'][last()]"/>
    </xsl:call-template>
    <xsl:for-each select="key('styles', $styleId)[@w:type = 'paragraph']">
      <xsl:if test="w:pPr/w:pStyle">
        <xsl:attribute name="fo:pStyle"><xsl:value-of select="w:pPr/w:pStyle/@w:val"/></xsl:attribute>
      </xsl:if>
      <xsl:if test="w:pPr/w:contextualSpacing">
        <xsl:attribute name="fo:contextualSpacing">true</xsl:attribute>
      </xsl:if>
    </xsl:for-each>
  </xsl:template>

  <xsl:template name="ParaOtherGroup">
    <xsl:param name="withMark" select="false()"/>
    <xsl:for-each select="ancestor::w:tbl">
      <xsl:variable name="tableStyle" select="key('styles', w:tblPr[1]/w:tblStyle/@w:val)[@w:type = 'table'][last()]"/>
      <xsl:apply-templates select="$tableStyle/w:pPr/*[not(self::w:pStyle or self::w:listPr or self::w:numPr or self::w:tabs)]" mode="pPr"/>
    </xsl:for-each>
    <xsl:if test="parent::w:tc">
      <xsl:variable name="defaultNames" select="$defaultParaStyle/w:pPr/*"/>
      <xsl:for-each select="../w:tcPr/*">
        <xsl:variable name="n" select="name()"/>
        <xsl:if test="$defaultNames[name() = $n]">
          <xsl:apply-templates select="." mode="pPr"/>
        </xsl:if>
      </xsl:for-each>
    </xsl:if>
    <xsl:if test="$defaultTab">
      <xsl:attribute name="default-tab-size"><xsl:value-of select="$defaultTab div 20"/>pt</xsl:attribute>
    </xsl:if>
    <xsl:choose>
      <xsl:when test="$withMark">
        <xsl:apply-templates select="w:pPr/*[not(self::w:pStyle or self::w:listPr or self::w:sectPr or self::w:numPr or self::w:tabs)]" mode="pPr"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:apply-templates select="w:pPr/*[not(self::w:pStyle or self::w:listPr or self::w:sectPr or self::w:numPr or self::w:tabs or self::w:rPr)]" mode="pPr"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="ParaTabsGroup">
    <xsl:apply-templates select="w:pPr/w:tabs" mode="tabs"/>
    <xsl:apply-templates select="key('styles', w:pPr/w:pStyle/@w:val)[@w:type = 'paragraph'][last()]/w:pPr/w:tabs" mode="tabs"/>
  </xsl:template>

  <xsl:template match="w:tabs" mode="tabs">
    <fo:tabs>
      <xsl:for-each select="w:tab">
        <xsl:sort select="@w:pos" data-type="number" order="ascending"/>
        <fo:tab position="{@w:pos div 20}pt">
          <xsl:if test="@w:leader"><xsl:attribute name="leader"><xsl:value-of select="@w:leader"/></xsl:attribute></xsl:if>
          <xsl:if test="@w:val"><xsl:attribute name="val"><xsl:value-of select="@w:val"/></xsl:attribute></xsl:if>
        </fo:tab>
      </xsl:for-each>
    </fo:tabs>
  </xsl:template>

  <!-- paragraph properties -->
  <xsl:template match="*" mode="pPr"/>

  <xsl:template match="w:keepLines" mode="pPr">
    <xsl:attribute name="keep-together.within-page">
      <xsl:choose><xsl:when test="@w:val = 'off'">auto</xsl:when><xsl:otherwise>always</xsl:otherwise></xsl:choose>
    </xsl:attribute>
  </xsl:template>

  <xsl:template match="w:keepNext" mode="pPr">
    <xsl:attribute name="keep-with-next">
      <xsl:choose><xsl:when test="@w:val = 'off'">auto</xsl:when><xsl:otherwise>always</xsl:otherwise></xsl:choose>
    </xsl:attribute>
  </xsl:template>

  <xsl:template match="w:widowControl" mode="pPr">
    <xsl:variable name="n">
      <xsl:choose><xsl:when test="@w:val = 'off'">1</xsl:when><xsl:otherwise>2</xsl:otherwise></xsl:choose>
    </xsl:variable>
    <xsl:attribute name="widows"><xsl:value-of select="$n"/></xsl:attribute>
    <xsl:attribute name="orphans"><xsl:value-of select="$n"/></xsl:attribute>
  </xsl:template>

  <xsl:template match="w:ind" mode="pPr">
    <xsl:if test="@w:start"><xsl:attribute name="start-indent"><xsl:value-of select="@w:start div 20"/>pt</xsl:attribute></xsl:if>
    <xsl:if test="@w:startChars"><xsl:attribute name="start-indent"><xsl:value-of select="@w:startChars * 0.12"/>pt</xsl:attribute></xsl:if>
    <xsl:if test="@w:end"><xsl:attribute name="end-indent"><xsl:value-of select="@w:end div 20"/>pt</xsl:attribute></xsl:if>
    <xsl:if test="@w:endChars"><xsl:attribute name="end-indent"><xsl:value-of select="@w:endChars * 0.12"/>pt</xsl:attribute></xsl:if>
    <xsl:if test="@w:firstLine"><xsl:attribute name="text-indent"><xsl:value-of select="@w:firstLine div 20"/>pt</xsl:attribute></xsl:if>
    <xsl:if test="@w:firstLineChars"><xsl:attribute name="text-indent"><xsl:value-of select="@w:firstLineChars * 0.12"/>pt</xsl:attribute></xsl:if>
    <xsl:if test="@w:hanging"><xsl:attribute name="text-indent"><xsl:value-of select="-(@w:hanging div 20)"/>pt</xsl:attribute></xsl:if>
    <xsl:if test="@w:hangingChars"><xsl:attribute name="text-indent"><xsl:value-of select="-(@w:hangingChars * 0.12)"/>pt</xsl:attribute></xsl:if>
    <xsl:if test="@w:left"><xsl:attribute name="start-indent"><xsl:value-of select="@w:left div 20"/>pt</xsl:attribute></xsl:if>
    <xsl:if test="@w:left-chars"><xsl:attribute name="start-indent"><xsl:value-of select="@w:left-chars * 0.12"/>pt</xsl:attribute></xsl:if>
    <xsl:if test="@w:right"><xsl:attribute name="end-indent"><xsl:value-of select="@w:right div 20"/>pt</xsl:attribute></xsl:if>
    <xsl:if test="@w:right-chars"><xsl:attribute name="end-indent"><xsl:value-of select="@w:right-chars * 0.12"/>pt</xsl:attribute></xsl:if>
    <xsl:if test="@w:first-line"><xsl:attribute name="text-indent"><xsl:value-of select="@w:first-line div 20"/>pt</xsl:attribute></xsl:if>
    <xsl:if test="@w:first-line-chars"><xsl:attribute name="text-indent"><xsl:value-of select="@w:first-line-chars * 0.12"/>pt</xsl:attribute></xsl:if>
    <xsl:if test="@w:hanging-chars"><xsl:attribute name="text-indent"><xsl:value-of select="-(@w:hanging-chars * 0.12)"/>pt</xsl:attribute></xsl:if>
  </xsl:template>

  <xsl:template match="w:jc" mode="pPr">
    <xsl:call-template name="ConvertJc"/>
  </xsl:template>

  <xsl:template name="ConvertJc">
    <xsl:attribute name="text-align">
      <xsl:choose>
        <xsl:when test="@w:val = 'left' or @w:val = 'start'">left</xsl:when>
        <xsl:when test="@w:val = 'right' or @w:val = 'end'">right</xsl:when>
        <xsl:when test="@w:val = 'center'">center</xsl:when>
        <xsl:when test="@w:val = 'both' or @w:val = 'distribute'">justify</xsl:when>
        <xsl:otherwise>inherit</xsl:otherwise>
      </xsl:choose>
    </xsl:attribute>
    <xsl:if test="@w:val = 'distribute'">
      <xsl:attribute name="text-align-last">justify</xsl:attribute>
    </xsl:if>
  </xsl:template>

  <xsl:template match="w:spacing[parent::w:pPr]" mode="pPr">
    <xsl:if test="@w:before">
      <xsl:attribute name="space-before">
        <xsl:choose>
          <xsl:when test="@w:beforeAutospacing = '1'">12pt</xsl:when>
          <xsl:otherwise><xsl:value-of select="@w:before div 20"/>pt</xsl:otherwise>
        </xsl:choose>
      </xsl:attribute>
    </xsl:if>
    <xsl:if test="@w:beforeLines">
      <xsl:attribute name="space-before"><xsl:value-of select="@w:beforeLines * 0.12"/>pt</xsl:attribute>
    </xsl:if>
    <xsl:if test="(@w:before or @w:beforeLines) and not(@w:before-autospacing and @w:before-autospacing != 'off')">
      <xsl:attribute name="space-before.conditionality">retain</xsl:attribute>
    </xsl:if>
    <xsl:if test="@w:after">
      <xsl:attribute name="space-after">
        <xsl:choose>
          <xsl:when test="@w:afterAutospacing = '1'">12pt</xsl:when>
          <xsl:otherwise><xsl:value-of select="@w:after div 20"/>pt</xsl:otherwise>
        </xsl:choose>
      </xsl:attribute>
    </xsl:if>
    <xsl:if test="@w:afterLines">
      <xsl:attribute name="space-after"><xsl:value-of select="@w:afterLines * 0.12"/>pt</xsl:attribute>
    </xsl:if>
    <xsl:if test="(@w:after or @w:afterLines) and not(@w:after-autospacing and @w:before-autospacing != 'off')">
      <xsl:attribute name="space-after.conditionality">retain</xsl:attribute>
    </xsl:if>
    <xsl:if test="@w:line">
      <xsl:choose>
        <xsl:when test="@w:lineRule = 'atLeast'">
          <xsl:attribute name="line-height.minimum"><xsl:value-of select="@w:line div 2.4"/>%</xsl:attribute>
          <xsl:attribute name="line-height">0pt</xsl:attribute>
        </xsl:when>
        <xsl:when test="@w:lineRule = 'exact'">
          <xsl:attribute name="line-height"><xsl:value-of select="@w:line div 20"/>pt</xsl:attribute>
        </xsl:when>
        <xsl:otherwise>
          <xsl:attribute name="line-height"><xsl:value-of select="@w:line div 2.4"/>%</xsl:attribute>
        </xsl:otherwise>
      </xsl:choose>
    </xsl:if>
    <xsl:if test="@w:val">
      <xsl:attribute name="letter-spacing"><xsl:value-of select="@w:val div 20"/>pt</xsl:attribute>
    </xsl:if>
  </xsl:template>

  <xsl:template match="w:pageBreakBefore" mode="pPr">
    <xsl:attribute name="break-before">
      <xsl:choose>
        <xsl:when test="@w:val = 'off' or @w:val = '0' or @w:val = 'false'">off</xsl:when>
        <xsl:otherwise>page</xsl:otherwise>
      </xsl:choose>
    </xsl:attribute>
  </xsl:template>

  <xsl:template match="w:contextualSpacing" mode="pPr">
    <xsl:attribute name="fo:contextualSpacing">
      <xsl:choose><xsl:when test="@w:val = '0'">false</xsl:when><xsl:otherwise>true</xsl:otherwise></xsl:choose>
    </xsl:attribute>
  </xsl:template>

  <xsl:template match="w:pBdr" mode="pPr">
    <xsl:for-each select="w:left | w:right | w:bottom | w:top">
      <xsl:sort select="string-length(substring-before('left right bottom top', local-name()))" data-type="number"/>
      <xsl:call-template name="InsertBorderSide">
        <xsl:with-param name="side" select="local-name()"/>
      </xsl:call-template>
    </xsl:for-each>
  </xsl:template>

  <xsl:template match="w:shd" mode="pPr">
    <xsl:call-template name="Shading"/>
  </xsl:template>

  <xsl:template match="w:framePr" mode="pPr">
    <xsl:copy-of select="@*"/>
    <xsl:attribute name="frame">true</xsl:attribute>
  </xsl:template>

  <xsl:template match="w:rPr" mode="pPr">
    <xsl:apply-templates select="*[not(self::w:rStyle)]" mode="rPr"/>
  </xsl:template>

  <!-- numbering -->
  <!-- Numbering instance of a paragraph: its own, else the first along its style chain. -->
  <xsl:template name="GetNumId">
    <xsl:choose>
      <xsl:when test="w:pPr/w:numPr/w:numId">
        <xsl:value-of select="w:pPr/w:numPr/w:numId/@w:val"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="StyleChainValue">
          <xsl:with-param name="style" select="key('styles', w:pPr/w:pStyle/@w:val)[@w:type = 'paragraph'][last()]"/>
          <xsl:with-param name="what" select="'numId'"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="GetNumLvl">
    <xsl:variable name="fromStyle">
      <xsl:call-template name="StyleChainValue">
        <xsl:with-param name="style" select="key('styles', w:pPr/w:pStyle/@w:val)[@w:type = 'paragraph'][last()]"/>
        <xsl:with-param name="what" select="'ilvl'"/>
      </xsl:call-template>
    </xsl:variable>
    <xsl:choose>
      <xsl:when test="w:pPr/w:numPr/w:ilvl"><xsl:value-of select="w:pPr/w:numPr/w:ilvl/@w:val"/></xsl:when>
      <xsl:when test="string($fromStyle) != ''"><xsl:value-of select="$fromStyle"/></xsl:when>
      <xsl:otherwise>0</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The first w:numId or w:ilvl value along a paragraph style's w:basedOn chain. -->
  <xsl:template name="StyleChainValue">
    <xsl:param name="style"/>
    <xsl:param name="what"/>
    <xsl:param name="visited" select="'|'"/>
    <xsl:if test="$style and not(contains($visited, concat('|', $style/@w:styleId, '|')))">
      <xsl:variable name="here" select="$style/w:pPr/w:numPr/*[local-name() = $what]"/>
      <xsl:choose>
        <xsl:when test="$here"><xsl:value-of select="$here/@w:val"/></xsl:when>
        <xsl:when test="$style/w:basedOn/@w:val != $style/@w:styleId">
          <xsl:call-template name="StyleChainValue">
            <xsl:with-param name="style" select="key('styles', $style/w:basedOn/@w:val)[@w:type = 'paragraph'][last()]"/>
            <xsl:with-param name="what" select="$what"/>
            <xsl:with-param name="visited" select="concat($visited, $style/@w:styleId, '|')"/>
          </xsl:call-template>
        </xsl:when>
      </xsl:choose>
    </xsl:if>
  </xsl:template>

  <xsl:template name="CreateNum">
    <xsl:param name="numId"/>
    <xsl:variable name="lvl"><xsl:call-template name="GetNumLvl"/></xsl:variable>
    <xsl:variable name="num" select="key('numbering-num', $numId)[1]"/>
    <xsl:variable name="absId" select="$num/w:abstractNumId/@w:val"/>
    <xsl:variable name="overLvl" select="$num/w:lvlOverride[@w:ilvl = $lvl]/w:lvl"/>
    <xsl:variable name="absLvl" select="key('numbering-abstract', $absId)[1]/w:lvl[@w:ilvl = $lvl]"/>
    <xsl:variable name="levels" select="$overLvl | $absLvl"/>
    <fo:block>
      <xsl:call-template name="GetPStyle"/>
      <xsl:call-template name="ProcessBookmarks"/>
      <!-- label properties -->
      <xsl:apply-templates select="$rPrDefault/*" mode="rPr"/>
      <xsl:call-template name="ApplyStyle">
        <xsl:with-param name="style" select="$defaultCharStyle"/>
        <xsl:with-param name="runOnly" select="true()"/>
      </xsl:call-template>
      <xsl:call-template name="ParaBaseGroup"/>
      <xsl:for-each select="$overLvl">
        <xsl:call-template name="LevelParaProps"/>
      </xsl:for-each>
      <xsl:for-each select="$absLvl">
        <xsl:call-template name="LevelParaProps"/>
      </xsl:for-each>
      <xsl:call-template name="ParaOtherGroup"/>
      <!-- tab stops -->
      <xsl:call-template name="ParaTabsGroup"/>
      <xsl:apply-templates select="$overLvl/w:pPr/w:tabs" mode="tabs"/>
      <xsl:apply-templates select="$absLvl/w:pPr/w:tabs" mode="tabs"/>
      <!-- the label -->
      <fo:inline>
        <style-complete>
          <xsl:call-template name="LabelRunProps">
            <xsl:with-param name="complete" select="true()"/>
            <xsl:with-param name="overLvl" select="$overLvl"/>
            <xsl:with-param name="absLvl" select="$absLvl"/>
          </xsl:call-template>
        </style-complete>
        <style-reduce>
          <xsl:call-template name="LabelRunProps">
            <xsl:with-param name="complete" select="false()"/>
            <xsl:with-param name="overLvl" select="$overLvl"/>
            <xsl:with-param name="absLvl" select="$absLvl"/>
          </xsl:call-template>
        </style-reduce>
        <xsl:if test="$num">
          <xsl:variable name="format">
            <xsl:choose>
              <xsl:when test="$overLvl/w:numFmt"><xsl:value-of select="$overLvl/w:numFmt/@w:val"/></xsl:when>
              <xsl:otherwise><xsl:value-of select="$absLvl/w:numFmt/@w:val"/></xsl:otherwise>
            </xsl:choose>
          </xsl:variable>
          <xsl:variable name="text">
            <xsl:choose>
              <xsl:when test="$overLvl/w:lvlText"><xsl:value-of select="$overLvl/w:lvlText/@w:val"/></xsl:when>
              <xsl:otherwise><xsl:value-of select="$absLvl/w:lvlText/@w:val"/></xsl:otherwise>
            </xsl:choose>
          </xsl:variable>
          <xsl:choose>
            <xsl:when test="$format = 'none'">
              <fo:numbering id="{$absId}" level="{$lvl}" text="" format="none"/>
            </xsl:when>
            <xsl:when test="$format = 'bullet'">
              <fo:numbering id="{$absId}" numId="{$numId}" level="{$lvl}" text="{$text}" format="bullet"/>
            </xsl:when>
            <xsl:otherwise>
              <fo:numbering id="{$absId}" numId="{$numId}" absId="{$absId}" level="{$lvl}" text="{$text}" format="{$absLvl/w:numFmt/@w:val}" start="{$absLvl/w:start/@w:val}"/>
            </xsl:otherwise>
          </xsl:choose>
        </xsl:if>
      </fo:inline>
      <fo:inline><fo:tab/></fo:inline>
      <xsl:apply-templates select="*[not(self::w:pPr or self::w:bookmarkStart)]" mode="content"/>
      <xsl:if test="not(w:r)">
        <fo:leader/>
      </xsl:if>
    </fo:block>
  </xsl:template>

  <!-- Paragraph properties of a numbering level (context: w:lvl). -->
  <xsl:template name="LevelParaProps">
    <xsl:if test="$defaultTab">
      <xsl:attribute name="default-tab-size"><xsl:value-of select="$defaultTab div 20"/>pt</xsl:attribute>
    </xsl:if>
    <xsl:apply-templates select="w:pPr/*[not(self::w:pStyle or self::w:listPr or self::w:numPr or self::w:tabs)]" mode="pPr"/>
  </xsl:template>

  <!-- Run properties of a list label (context: w:p). -->
  <xsl:template name="LabelRunProps">
    <xsl:param name="complete"/>
    <xsl:param name="overLvl"/>
    <xsl:param name="absLvl"/>
    <xsl:call-template name="ApplyStyle">
      <xsl:with-param name="style" select="$defaultCharStyle"/>
      <xsl:with-param name="runOnly" select="true()"/>
    </xsl:call-template>
    <xsl:call-template name="ApplyStyle">
      <xsl:with-param name="style" select="key('styles', w:pPr/w:pStyle/@w:val)[@w:type = 'paragraph'][last()]"/>
      <xsl:with-param name="runOnly" select="true()"/>
    </xsl:call-template>
    <xsl:if test="$complete">
      <xsl:apply-templates select="key('styles', w:pPr/w:rPr/w:rStyle/@w:val)[@w:type = 'character'][last()]/w:rPr/*[not(self::w:rStyle)]" mode="rPr"/>
    </xsl:if>
    <xsl:apply-templates select="w:pPr/w:rPr/*[not(self::w:rStyle)]" mode="rPr"/>
    <xsl:for-each select="$overLvl | $absLvl">
      <xsl:call-template name="ApplyStyle">
        <xsl:with-param name="style" select="$defaultCharStyle"/>
        <xsl:with-param name="runOnly" select="true()"/>
      </xsl:call-template>
      <xsl:apply-templates select="w:rPr/*" mode="rPr"/>
    </xsl:for-each>
  </xsl:template>

  <!-- runs -->
  <xsl:template match="w:r">
    <xsl:apply-templates select="*" mode="run"/>
    <xsl:if test="not(*[not(self::w:rPr)])">
      <fo:leader>
        <xsl:call-template name="Carriers"/>
      </fo:leader>
    </xsl:if>
  </xsl:template>

  <!-- The two property carriers of a run (context: w:r). -->
  <xsl:template name="Carriers">
    <xsl:param name="symbolFont"/>
    <style-complete>
      <xsl:call-template name="ApplyRunProperties">
        <xsl:with-param name="complete" select="true()"/>
        <xsl:with-param name="symbolFont" select="$symbolFont"/>
      </xsl:call-template>
    </style-complete>
    <style-reduce>
      <xsl:call-template name="ApplyRunProperties">
        <xsl:with-param name="complete" select="false()"/>
        <xsl:with-param name="symbolFont" select="$symbolFont"/>
      </xsl:call-template>
    </style-reduce>
  </xsl:template>

  <xsl:template name="ApplyRunProperties">
    <xsl:param name="complete"/>
    <xsl:param name="symbolFont"/>
    <xsl:variable name="paraStyle" select="key('styles', ancestor::w:p[1]/w:pPr[1]/w:pStyle/@w:val)[@w:type = 'paragraph'][last()]"/>
    <xsl:call-template name="ApplyStyle">
      <xsl:with-param name="style" select="$defaultCharStyle"/>
      <xsl:with-param name="runOnly" select="true()"/>
    </xsl:call-template>
    <xsl:call-template name="ApplyStyle">
      <xsl:with-param name="style" select="$paraStyle"/>
      <xsl:with-param name="runOnly" select="true()"/>
    </xsl:call-template>
    <xsl:if test="$complete">
      <xsl:for-each select="key('styles', w:rPr/w:rStyle/@w:val)[@w:type = 'character'][last()]/w:rPr/*[not(self::w:rStyle)]">
        <xsl:variable name="n" select="name()"/>
        <xsl:if test="not($paraStyle/w:rPr/*[name() = $n][@w:val = 'off'])">
          <xsl:apply-templates select="." mode="rPr"/>
        </xsl:if>
      </xsl:for-each>
    </xsl:if>
    <xsl:apply-templates select="w:rPr/*[not(self::w:rStyle)]" mode="rPr"/>
    <xsl:if test="$symbolFont">
      <xsl:attribute name="font-family"><xsl:value-of select="$symbolFont"/></xsl:attribute>
    </xsl:if>
  </xsl:template>

  <!-- Run children. Anything without a rule writes only the text below it. -->
  <xsl:template match="*" mode="run">
    <xsl:value-of select="."/>
  </xsl:template>
  <xsl:template match="w:rPr" mode="run"/>

  <xsl:template match="w:t" mode="run">
    <!-- A custom note mark is written as the note's mark, not a second time as text. -->
    <xsl:if test="not(preceding-sibling::*[self::w:footnoteReference or self::w:endnoteReference][@w:customMarkFollows = '1' or @w:customMarkFollows = 'true' or @w:customMarkFollows = 'on'])">
      <fo:inline>
        <xsl:for-each select=".."><xsl:call-template name="Carriers"/></xsl:for-each>
        <text>
          <xsl:if test="@xml:space"><xsl:attribute name="xml:space">preserve</xsl:attribute></xsl:if>
          <xsl:value-of select="."/>
        </text>
      </fo:inline>
    </xsl:if>
  </xsl:template>

  <xsl:template match="w:tab" mode="run">
    <fo:inline>
      <xsl:for-each select=".."><xsl:call-template name="Carriers"/></xsl:for-each>
      <fo:tab/>
    </fo:inline>
  </xsl:template>

  <xsl:template match="w:br" mode="run">
    <fo:inline>
      <xsl:for-each select=".."><xsl:call-template name="Carriers"/></xsl:for-each>
      <xsl:choose>
        <xsl:when test="@w:type = 'page'"><fo:break break-before="page"/></xsl:when>
        <xsl:when test="@w:type = 'column'"><fo:break break-before="column"/></xsl:when>
        <xsl:otherwise><fo:break/></xsl:otherwise>
      </xsl:choose>
    </fo:inline>
  </xsl:template>

  <xsl:template match="w:sym" mode="run">
    <xsl:variable name="last4" select="substring(@w:char, string-length(@w:char) - 3)"/>
    <xsl:variable name="code">
      <xsl:choose>
        <xsl:when test="starts-with($last4, 'f') or starts-with($last4, 'F')"><xsl:value-of select="$last4"/></xsl:when>
        <xsl:otherwise><xsl:value-of select="concat('F', substring($last4, 2))"/></xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <fo:inline>
      <xsl:variable name="font" select="@w:font"/>
      <xsl:for-each select="..">
        <xsl:call-template name="Carriers">
          <xsl:with-param name="symbolFont" select="$font"/>
        </xsl:call-template>
      </xsl:for-each>
      <text>
        <xsl:text disable-output-escaping="yes">&amp;#</xsl:text>
        <xsl:call-template name="HexToDecimal">
          <xsl:with-param name="hex" select="translate($code, $upper, $lower)"/>
        </xsl:call-template>
        <xsl:text disable-output-escaping="yes">;</xsl:text>
      </text>
    </fo:inline>
  </xsl:template>

  <xsl:template name="HexToDecimal">
    <xsl:param name="hex"/>
    <xsl:param name="acc" select="0"/>
    <xsl:choose>
      <xsl:when test="$hex = ''"><xsl:value-of select="$acc"/></xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="HexToDecimal">
          <xsl:with-param name="hex" select="substring($hex, 2)"/>
          <xsl:with-param name="acc" select="$acc * 16 + string-length(substring-before($hexDigits, substring($hex, 1, 1)))"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="w:instrText" mode="run">
    <xsl:choose>
      <xsl:when test="preceding-sibling::w:rPr">
        <fo:inline>
          <xsl:for-each select=".."><xsl:call-template name="Carriers"/></xsl:for-each>
          <text><xsl:value-of select="."/></text>
        </fo:inline>
      </xsl:when>
      <xsl:otherwise>
        <text><xsl:value-of select="."/></text>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="w:fldChar" mode="run">
    <field-char type="{@w:fldCharType}"/>
  </xsl:template>

  <!-- character properties -->
  <xsl:template match="*" mode="rPr"/>

  <xsl:template match="w:b" mode="rPr">
    <xsl:attribute name="font-weight">
      <xsl:choose><xsl:when test="@w:val = 'off' or @w:val = '0' or @w:val = 'false'">normal</xsl:when><xsl:otherwise>bold</xsl:otherwise></xsl:choose>
    </xsl:attribute>
  </xsl:template>

  <xsl:template match="w:i" mode="rPr">
    <xsl:attribute name="font-style">
      <xsl:choose><xsl:when test="@w:val = 'off' or @w:val = '0' or @w:val = 'false'">normal</xsl:when><xsl:otherwise>italic</xsl:otherwise></xsl:choose>
    </xsl:attribute>
  </xsl:template>

  <xsl:template match="w:shadow" mode="rPr">
    <xsl:attribute name="text-shadow">
      <xsl:choose><xsl:when test="@w:val = 'off' or @w:val = '0' or @w:val = 'false'">none</xsl:when><xsl:otherwise>black</xsl:otherwise></xsl:choose>
    </xsl:attribute>
  </xsl:template>

  <xsl:template match="w:caps" mode="rPr">
    <xsl:if test="not(@w:val = 'off' or @w:val = '0' or @w:val = 'false')">
      <xsl:attribute name="text-transform">caps</xsl:attribute>
    </xsl:if>
  </xsl:template>

  <xsl:template match="w:smallCaps" mode="rPr">
    <xsl:if test="not(@w:val = 'off' or @w:val = '0' or @w:val = 'false')">
      <xsl:attribute name="text-transform">smallCaps</xsl:attribute>
    </xsl:if>
  </xsl:template>

  <!-- Every off value switches strike-through off, like the other toggles. -->
  <xsl:template match="w:strike | w:dstrike" mode="rPr">
    <xsl:if test="not(@w:val = 'off' or @w:val = '0' or @w:val = 'false')">
      <xsl:attribute name="strike">
        <xsl:choose><xsl:when test="../w:strike">single</xsl:when><xsl:otherwise>double</xsl:otherwise></xsl:choose>
      </xsl:attribute>
    </xsl:if>
  </xsl:template>

  <xsl:template match="w:u" mode="rPr">
    <xsl:attribute name="underline">
      <xsl:choose>
        <xsl:when test="@w:val and string(@w:val) = ''">single</xsl:when>
        <xsl:otherwise><xsl:value-of select="@w:val"/></xsl:otherwise>
      </xsl:choose>
    </xsl:attribute>
  </xsl:template>

  <xsl:template match="w:rFonts" mode="rPr">
    <xsl:choose>
      <xsl:when test="@w:ascii"><xsl:attribute name="font-family"><xsl:value-of select="@w:ascii"/></xsl:attribute></xsl:when>
      <xsl:when test="@w:hAnsi"><xsl:attribute name="font-family"><xsl:value-of select="@w:hAnsi"/></xsl:attribute></xsl:when>
    </xsl:choose>
    <xsl:if test="@w:eastAsia"><xsl:attribute name="font-family-ea"><xsl:value-of select="@w:eastAsia"/></xsl:attribute></xsl:if>
    <xsl:if test="@w:cs"><xsl:attribute name="font-family-cs"><xsl:value-of select="@w:cs"/></xsl:attribute></xsl:if>
  </xsl:template>

  <xsl:template match="w:sz" mode="rPr">
    <xsl:attribute name="font-size"><xsl:value-of select="@w:val div 2"/>pt</xsl:attribute>
  </xsl:template>

  <xsl:template match="w:vertAlign" mode="rPr">
    <xsl:if test="not(parent::w:rPr/parent::w:pPr)">
      <xsl:choose>
        <xsl:when test="@w:val = 'superscript'"><xsl:attribute name="baseline-shift">super</xsl:attribute></xsl:when>
        <xsl:when test="@w:val = 'subscript'"><xsl:attribute name="baseline-shift">sub</xsl:attribute></xsl:when>
      </xsl:choose>
    </xsl:if>
  </xsl:template>

  <xsl:template match="w:position" mode="rPr">
    <xsl:attribute name="baseline-shift"><xsl:value-of select="@w:val div 2"/>pt</xsl:attribute>
  </xsl:template>

  <xsl:template match="w:lang" mode="rPr">
    <xsl:if test="@w:val">
      <xsl:attribute name="language">
        <xsl:call-template name="NormalizeLanguage"><xsl:with-param name="value" select="@w:val"/></xsl:call-template>
      </xsl:attribute>
    </xsl:if>
  </xsl:template>

  <xsl:template match="w:color" mode="rPr">
    <xsl:attribute name="color">
      <xsl:call-template name="ConvertHexColor"><xsl:with-param name="value" select="@w:val"/></xsl:call-template>
    </xsl:attribute>
  </xsl:template>

  <!-- "none" is no highlight at all, not a white one. -->
  <xsl:template match="w:highlight" mode="rPr">
    <xsl:if test="not(@w:val = 'none')">
      <xsl:attribute name="background-color">
        <xsl:call-template name="NormalizeColorName">
          <xsl:with-param name="value" select="translate(translate(@w:val, '-', ''), $upper, $lower)"/>
        </xsl:call-template>
      </xsl:attribute>
    </xsl:if>
  </xsl:template>

  <xsl:template match="w:shd" mode="rPr">
    <xsl:call-template name="Shading"/>
  </xsl:template>

  <xsl:template match="w:spacing" mode="rPr">
    <xsl:attribute name="letter-spacing"><xsl:value-of select="@w:val div 20"/>pt</xsl:attribute>
  </xsl:template>

  <!-- fields, links, notes -->
  <xsl:template match="w:fldSimple">
    <xsl:variable name="instr" select="normalize-space(@w:instr)"/>
    <xsl:choose>
      <!-- A page reference keeps its cached result: the current page number would be wrong. -->
      <xsl:when test="starts-with($instr, 'PAGEREF')">
        <xsl:apply-templates select="*" mode="content"/>
      </xsl:when>
      <xsl:when test="starts-with($instr, 'PAGE')">
        <fo:page-number/>
      </xsl:when>
      <xsl:when test="starts-with($instr, 'NUMPAGES')">
        <fo:page-number-citation ref-id="{generate-id(/)}"/>
      </xsl:when>
      <xsl:when test="starts-with($instr, 'SUBJECT') and $coreProps/dc:subject">
        <xsl:value-of select="$coreProps/dc:subject"/>
      </xsl:when>
      <xsl:when test="starts-with($instr, 'TITLE') and $coreProps/dc:title">
        <xsl:value-of select="$coreProps/dc:title"/>
      </xsl:when>
      <xsl:when test="starts-with($instr, 'HYPERLINK')">
        <xsl:variable name="rest" select="substring-after($instr, 'HYPERLINK')"/>
        <xsl:variable name="target">
          <xsl:choose>
            <xsl:when test="contains($rest, '\')"><xsl:value-of select="normalize-space(substring-before($rest, '\'))"/></xsl:when>
            <xsl:otherwise><xsl:value-of select="normalize-space($rest)"/></xsl:otherwise>
          </xsl:choose>
        </xsl:variable>
        <fo:basic-link>
          <xsl:choose>
            <!-- \l names a bookmark of this document; otherwise the target is an address. -->
            <xsl:when test="contains($rest, '\l')">
              <xsl:attribute name="internal-destination">
                <xsl:value-of select="translate(normalize-space(substring-before(concat(substring-after($rest, '\l'), '\'), '\')), '&quot;', '')"/>
              </xsl:attribute>
            </xsl:when>
            <xsl:otherwise>
              <xsl:attribute name="external-destination"><xsl:value-of select="translate($target, '&quot;', '')"/></xsl:attribute>
            </xsl:otherwise>
          </xsl:choose>
          <xsl:apply-templates select="w:r"/>
        </fo:basic-link>
      </xsl:when>
      <xsl:when test="starts-with($instr, 'REF')">
        <xsl:variable name="rest" select="substring-after($instr, 'REF')"/>
        <fo:basic-link>
          <xsl:attribute name="internal-destination">
            <xsl:choose>
              <xsl:when test="contains($rest, '\')"><xsl:value-of select="normalize-space(substring-before($rest, '\'))"/></xsl:when>
              <xsl:otherwise><xsl:value-of select="normalize-space($rest)"/></xsl:otherwise>
            </xsl:choose>
          </xsl:attribute>
        </fo:basic-link>
      </xsl:when>
      <!-- Other fields keep the result the document shows. -->
      <xsl:otherwise>
        <xsl:apply-templates select="*" mode="content"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="w:hyperlink">
    <fo:basic-link>
      <xsl:choose>
        <xsl:when test="@r:id">
          <xsl:attribute name="external-destination">
            <xsl:call-template name="SolveRelation"><xsl:with-param name="id" select="@r:id"/></xsl:call-template>
          </xsl:attribute>
        </xsl:when>
        <xsl:when test="@w:anchor">
          <xsl:attribute name="internal-destination"><xsl:value-of select="@w:anchor"/></xsl:attribute>
        </xsl:when>
      </xsl:choose>
      <xsl:apply-templates select="*" mode="content"/>
    </fo:basic-link>
  </xsl:template>

  <!-- Target of a relationship of the part that holds the context node; with $file, only of a
       relationship to a file of the document (an outside address is no file of it). -->
  <xsl:template name="SolveRelation">
    <xsl:param name="id"/>
    <xsl:param name="file" select="false()"/>
    <xsl:variable name="partName" select="ancestor::oox:part/@oox:name"/>
    <xsl:variable name="relsName" select="concat('word/_rels/', substring-after($partName, 'word/'), '.rels')"/>
    <xsl:value-of select="key('relationships', concat($relsName, '#', $id))[not($file and @TargetMode = 'External')]/@Target"/>
  </xsl:template>

  <!-- Content controls: the paragraphs and tables they hold, then their runs, then their cells.
       A control inside a paragraph holds paragraph content, which keeps its order (runs,
       links, fields, smart tags and the controls nested in it); a control between paragraphs
       converts the controls nested in it along with its paragraphs. -->
  <xsl:template match="w:sdt">
    <xsl:variable name="inParagraph" select="boolean(ancestor::*[self::w:p or self::w:body or self::w:tc or self::w:tr or self::w:tbl
        or self::w:txbxContent or self::w:hdr or self::w:ftr or self::w:footnote or self::w:endnote][1][self::w:p])"/>
    <xsl:apply-templates select="w:sdtContent/*[self::w:p or self::w:tbl or self::w:sdt[not($inParagraph)]]"/>
    <xsl:choose>
      <xsl:when test="$inParagraph"><xsl:apply-templates select="w:sdtContent/*" mode="content"/></xsl:when>
      <xsl:otherwise><xsl:apply-templates select="w:sdtContent/w:r"/></xsl:otherwise>
    </xsl:choose>
    <xsl:apply-templates select="w:sdtContent/w:tc"/>
  </xsl:template>

  <!-- Smart tags hold paragraph content: runs and nested tags, in their order. -->
  <xsl:template match="w:smartTag">
    <xsl:apply-templates select="*" mode="content"/>
  </xsl:template>

  <xsl:template match="w:body/w:customXml | w:tc/w:customXml | w:body/w:ins | w:body/w:moveTo">
    <xsl:apply-templates select="*"/>
  </xsl:template>

  <!-- Runs holding note references, in document order over the whole package: a note's
       number is the position of its run among them. The numbers are listed once and found
       through a key, so numbering every note stays linear in the number of notes. -->
  <xsl:key name="note-run" match="fs:note-run" use="@run"/>
  <xsl:variable name="noteRunsTree">
    <xsl:for-each select="//w:r[w:footnoteReference]"><fs:note-run run="footnote-{generate-id()}" number="{position()}"/></xsl:for-each>
    <xsl:for-each select="//w:r[w:endnoteReference]"><fs:note-run run="endnote-{generate-id()}" number="{position()}"/></xsl:for-each>
  </xsl:variable>
  <xsl:variable name="noteRuns" select="exsl:node-set($noteRunsTree)"/>

  <!-- The number of the run holding the context note reference; $kind is "footnote" or "endnote". -->
  <xsl:template name="RunNumber">
    <xsl:param name="kind"/>
    <xsl:variable name="run" select="concat($kind, '-', generate-id(..))"/>
    <xsl:for-each select="$noteRuns"><xsl:value-of select="key('note-run', $run)/@number"/></xsl:for-each>
  </xsl:template>

  <xsl:template name="FootnoteMark">
    <xsl:choose>
      <xsl:when test="@w:customMarkFollows = '1' or @w:customMarkFollows = 'true' or @w:customMarkFollows = 'on'">
        <xsl:for-each select="following-sibling::w:t"><xsl:value-of select="."/></xsl:for-each>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="RunNumber"><xsl:with-param name="kind" select="'footnote'"/></xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="EndnoteMark">
    <xsl:choose>
      <xsl:when test="@w:customMarkFollows = '1' or @w:customMarkFollows = 'true' or @w:customMarkFollows = 'on'">
        <xsl:for-each select="following-sibling::w:t"><xsl:value-of select="."/></xsl:for-each>
      </xsl:when>
      <xsl:otherwise>
        <xsl:variable name="n"><xsl:call-template name="RunNumber"><xsl:with-param name="kind" select="'endnote'"/></xsl:call-template></xsl:variable>
        <xsl:number value="$n" format="i"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="w:footnoteReference" mode="run">
    <xsl:variable name="mark"><xsl:call-template name="FootnoteMark"/></xsl:variable>
    <fo:footnote>
      <fo:inline>
        <xsl:for-each select=".."><xsl:call-template name="Carriers"/></xsl:for-each>
        <text><xsl:value-of select="$mark"/></text>
      </fo:inline>
      <fo:footnote-body>
        <xsl:apply-templates select="key('footnotes', current()/@w:id)/w:p">
          <xsl:with-param name="mark" select="string($mark)"/>
        </xsl:apply-templates>
      </fo:footnote-body>
    </fo:footnote>
  </xsl:template>

  <xsl:template match="w:endnoteReference" mode="run">
    <xsl:variable name="mark"><xsl:call-template name="EndnoteMark"/></xsl:variable>
    <fo:inline>
      <xsl:for-each select=".."><xsl:call-template name="Carriers"/></xsl:for-each>
      <text><xsl:value-of select="$mark"/></text>
    </fo:inline>
  </xsl:template>

  <xsl:template name="NoteBlock">
    <xsl:param name="mark"/>
    <fo:block start-indent="0" text-indent="0" font-size="10pt" padding-before="3pt">
      <xsl:call-template name="ApplyParaProperties"/>
      <xsl:variable name="markRuns" select="w:r[w:footnoteRef or w:endnoteRef]"/>
      <xsl:if test="not(preceding-sibling::w:p) and $markRuns">
        <fo:inline>
          <xsl:for-each select="$markRuns"><xsl:call-template name="Carriers"/></xsl:for-each>
          <text><xsl:value-of select="$mark"/></text>
        </fo:inline>
      </xsl:if>
      <xsl:apply-templates select="*[not(self::w:pPr) and not(self::w:r[w:footnoteRef or w:endnoteRef])]" mode="content"/>
    </fo:block>
  </xsl:template>

  <!-- tables -->
  <xsl:template match="w:tbl">
    <xsl:variable name="style" select="key('styles', w:tblPr/w:tblStyle/@w:val)[@w:type = 'table'][last()]"/>
    <xsl:variable name="rows" select="w:tr"/>
    <fo:table>
      <xsl:for-each select="$defaultTableStyles">
        <xsl:call-template name="ApplyStyle"><xsl:with-param name="style" select="."/></xsl:call-template>
      </xsl:for-each>
      <xsl:call-template name="ApplyStyle"><xsl:with-param name="style" select="$style"/></xsl:call-template>
      <xsl:apply-templates select="w:tblPr/*[not(self::w:tblStyle)]" mode="tbl"/>
      <xsl:for-each select="w:tblGrid/w:gridCol">
        <fo:table-column column-number="{position()}" column-width="{@w:w div 20}pt"/>
      </xsl:for-each>
      <xsl:variable name="headerRows" select="$rows[w:trPr/w:tblHeader[not(@w:val = 'off')]]"/>
      <!-- Each row learns its index here, where counting costs nothing. -->
      <xsl:if test="$headerRows">
        <fo:table-header start-indent="0pt" end-indent="0pt">
          <xsl:for-each select="$rows">
            <xsl:if test="w:trPr/w:tblHeader[not(@w:val = 'off')]">
              <xsl:apply-templates select="."><xsl:with-param name="index" select="position() - 1"/></xsl:apply-templates>
            </xsl:if>
          </xsl:for-each>
        </fo:table-header>
      </xsl:if>
      <fo:table-body start-indent="0pt" end-indent="0pt">
        <xsl:for-each select="$rows">
          <xsl:if test="not(w:trPr/w:tblHeader[not(@w:val = 'off')])">
            <xsl:apply-templates select="."><xsl:with-param name="index" select="position() - 1"/></xsl:apply-templates>
          </xsl:if>
        </xsl:for-each>
      </fo:table-body>
    </fo:table>
  </xsl:template>

  <xsl:template match="*" mode="tbl"/>
  <xsl:template match="w:tblInd" mode="tbl">
    <xsl:attribute name="start-indent"><xsl:call-template name="ConvertTableWidthPropertyType"/></xsl:attribute>
  </xsl:template>
  <xsl:template match="w:tblW" mode="tbl">
    <xsl:attribute name="width"><xsl:call-template name="ConvertTableWidthPropertyType"/></xsl:attribute>
  </xsl:template>
  <xsl:template match="w:tblCellMar" mode="tbl">
    <xsl:for-each select="w:top | w:bottom | w:left | w:right | w:start | w:end">
      <xsl:variable name="side">
        <xsl:choose>
          <xsl:when test="self::w:start">left</xsl:when>
          <xsl:when test="self::w:end">right</xsl:when>
          <xsl:otherwise><xsl:value-of select="local-name()"/></xsl:otherwise>
        </xsl:choose>
      </xsl:variable>
      <xsl:attribute name="{concat('padding-', $side)}"><xsl:call-template name="ConvertTableWidthPropertyType"/></xsl:attribute>
    </xsl:for-each>
  </xsl:template>
  <xsl:template match="w:shd" mode="tbl">
    <xsl:call-template name="Shading"/>
  </xsl:template>
  <xsl:template match="w:jc" mode="tbl">
    <xsl:call-template name="ConvertJc"/>
  </xsl:template>

  <xsl:template name="ConvertTableWidthPropertyType">
    <xsl:choose>
      <xsl:when test="@w:type = 'nil' or @w:type = 'dxa'"><xsl:value-of select="@w:w div 20"/>pt</xsl:when>
      <xsl:when test="@w:type = 'pct'"><xsl:value-of select="@w:w div 50"/>%</xsl:when>
      <xsl:otherwise>auto</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A row; $index is the number of rows before it in its table. -->
  <xsl:template match="w:tr">
    <xsl:param name="index" select="count(preceding-sibling::w:tr)"/>
    <fo:table-row>
      <xsl:apply-templates select="w:tblPrEx/*" mode="tbl"/>
      <xsl:apply-templates select="w:trPr/*" mode="tr"/>
      <!-- Cells, also those inside content controls however deeply nested (but not the cells
           of tables inside them). -->
      <xsl:apply-templates select="w:tc | w:sdt//w:tc[count(ancestor::w:tr[1] | current()) = 1]">
        <xsl:with-param name="rowIndex" select="$index"/>
      </xsl:apply-templates>
    </fo:table-row>
  </xsl:template>

  <xsl:template match="*" mode="tr"/>
  <xsl:template match="w:trHeight" mode="tr">
    <xsl:attribute name="height"><xsl:value-of select="@w:val div 20"/>pt</xsl:attribute>
  </xsl:template>
  <xsl:template match="w:jc" mode="tr">
    <xsl:call-template name="ConvertJc"/>
  </xsl:template>

  <xsl:template match="w:tc">
    <xsl:param name="rowIndex" select="count(../preceding-sibling::w:tr)"/>
    <xsl:choose>
      <xsl:when test="w:tcPr/w:hMerge[not(@w:val = 'restart')] or w:tcPr/w:vMerge[not(@w:val = 'restart')]">
        <xsl:if test="w:tcPr/w:vMerge">
          <fo:table-cell v-merge="continue"/>
        </xsl:if>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="FullCell"><xsl:with-param name="rowIndex" select="$rowIndex"/></xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="FullCell">
    <xsl:param name="rowIndex"/>
    <!-- [1]: a table's children are mostly its rows, and a cell must not look at all of them. -->
    <xsl:variable name="tblPr" select="ancestor::w:tbl[1]/w:tblPr[1]"/>
    <xsl:variable name="style" select="key('styles', $tblPr/w:tblStyle/@w:val)[@w:type = 'table'][last()]"/>
    <xsl:variable name="names">
      <xsl:call-template name="getTableCellStyleName">
        <xsl:with-param name="rowIndex" select="$rowIndex"/>
        <xsl:with-param name="tblPr" select="$tblPr"/>
        <xsl:with-param name="style" select="$style"/>
      </xsl:call-template>
    </xsl:variable>
    <fo:table-cell>
      <xsl:variable name="bg">
        <xsl:call-template name="InsertBGColors">
          <xsl:with-param name="tblPr" select="$tblPr"/>
          <xsl:with-param name="style" select="$style"/>
          <xsl:with-param name="names" select="string($names)"/>
        </xsl:call-template>
      </xsl:variable>
      <xsl:if test="string($bg) != ''">
        <xsl:attribute name="background-color"><xsl:value-of select="$bg"/></xsl:attribute>
      </xsl:if>
      <xsl:attribute name="name"><xsl:value-of select="$names"/></xsl:attribute>
      <xsl:call-template name="ResolveBorder">
        <xsl:with-param name="side" select="'left'"/>
        <xsl:with-param name="tableBorders" select="$tblPr/w:tblBorders"/>
        <xsl:with-param name="names" select="string($names)"/>
        <xsl:with-param name="style" select="$style"/>
      </xsl:call-template>
      <xsl:call-template name="ResolveBorder">
        <xsl:with-param name="side" select="'right'"/>
        <xsl:with-param name="tableBorders" select="$tblPr/w:tblBorders"/>
        <xsl:with-param name="names" select="string($names)"/>
        <xsl:with-param name="style" select="$style"/>
      </xsl:call-template>
      <xsl:call-template name="ResolveBorder">
        <xsl:with-param name="side" select="'top'"/>
        <xsl:with-param name="tableBorders" select="$tblPr/w:tblBorders"/>
        <xsl:with-param name="names" select="string($names)"/>
        <xsl:with-param name="style" select="$style"/>
      </xsl:call-template>
      <xsl:call-template name="ResolveBorder">
        <xsl:with-param name="side" select="'bottom'"/>
        <xsl:with-param name="tableBorders" select="$tblPr/w:tblBorders"/>
        <xsl:with-param name="names" select="string($names)"/>
        <xsl:with-param name="style" select="$style"/>
      </xsl:call-template>
      <xsl:for-each select="$defaultTableStyles | $style">
        <xsl:call-template name="StyleCellMargins"><xsl:with-param name="style" select="."/></xsl:call-template>
      </xsl:for-each>
      <xsl:apply-templates select="$tblPr/*" mode="tbl"/>
      <xsl:apply-templates select="w:tcPr/*" mode="tc"/>
      <xsl:apply-templates select="*[not(self::w:tcPr)]"/>
    </fo:table-cell>
  </xsl:template>

  <!-- Cell paddings of a table style, base styles first. -->
  <xsl:template name="StyleCellMargins">
    <xsl:param name="style"/>
    <xsl:param name="visited" select="'|'"/>
    <xsl:if test="$style and not(contains($visited, concat('|', $style/@w:styleId, '|')))">
      <xsl:if test="$style/w:basedOn/@w:val != $style/@w:styleId">
        <xsl:call-template name="StyleCellMargins">
          <xsl:with-param name="style" select="key('styles', $style/w:basedOn/@w:val)[@w:type = 'table'][last()]"/>
          <xsl:with-param name="visited" select="concat($visited, $style/@w:styleId, '|')"/>
        </xsl:call-template>
      </xsl:if>
      <xsl:apply-templates select="$style/w:tblPr/w:tblCellMar" mode="tbl"/>
    </xsl:if>
  </xsl:template>

  <xsl:template match="*" mode="tc"/>
  <xsl:template match="w:gridSpan" mode="tc">
    <xsl:attribute name="number-columns-spanned"><xsl:value-of select="@w:val"/></xsl:attribute>
  </xsl:template>
  <xsl:template match="w:vMerge[@w:val = 'restart']" mode="tc">
    <xsl:variable name="col"><xsl:for-each select="../.."><xsl:call-template name="ColumnPosition"/></xsl:for-each></xsl:variable>
    <xsl:attribute name="number-rows-spanned">
      <xsl:call-template name="CountMergedRows">
        <xsl:with-param name="row" select="../../../following-sibling::w:tr[1]"/>
        <xsl:with-param name="col" select="number($col)"/>
        <xsl:with-param name="count" select="1"/>
      </xsl:call-template>
    </xsl:attribute>
  </xsl:template>
  <xsl:template match="w:hMerge[@w:val = 'restart']" mode="tc">
    <xsl:attribute name="number-columns-spanned">
      <xsl:call-template name="CountMergedCells">
        <xsl:with-param name="cell" select="../../following-sibling::w:tc[1]"/>
        <xsl:with-param name="count" select="1"/>
      </xsl:call-template>
    </xsl:attribute>
  </xsl:template>
  <xsl:template match="w:tcBorders" mode="tc">
    <xsl:for-each select="w:top | w:bottom | w:left | w:right | w:start | w:end">
      <xsl:variable name="side">
        <xsl:choose>
          <xsl:when test="self::w:start">left</xsl:when>
          <xsl:when test="self::w:end">right</xsl:when>
          <xsl:otherwise><xsl:value-of select="local-name()"/></xsl:otherwise>
        </xsl:choose>
      </xsl:variable>
      <xsl:if test="@w:color">
        <xsl:attribute name="{concat('border-', $side, '-color')}">
          <xsl:call-template name="ConvertHexColor"><xsl:with-param name="value" select="@w:color"/></xsl:call-template>
        </xsl:attribute>
      </xsl:if>
      <xsl:if test="@w:val">
        <xsl:attribute name="{concat('border-', $side, '-style')}">
          <xsl:call-template name="ConvertBorderStyle"><xsl:with-param name="value" select="@w:val"/></xsl:call-template>
        </xsl:attribute>
      </xsl:if>
      <xsl:if test="@w:sz">
        <xsl:attribute name="{concat('border-', $side, '-width')}">
          <xsl:call-template name="ConvertBorderSize"><xsl:with-param name="value" select="@w:sz"/></xsl:call-template>
        </xsl:attribute>
      </xsl:if>
    </xsl:for-each>
  </xsl:template>
  <xsl:template match="w:shd" mode="tc">
    <xsl:call-template name="Shading"/>
  </xsl:template>
  <xsl:template match="w:vAlign" mode="tc">
    <xsl:attribute name="display-align">
      <xsl:call-template name="ConvertVAlign"><xsl:with-param name="value" select="@w:val"/></xsl:call-template>
    </xsl:attribute>
  </xsl:template>

  <!-- Column position of a cell (context: w:tc): spanned columns count. -->
  <xsl:template name="ColumnPosition">
    <xsl:variable name="before" select="preceding-sibling::w:tc"/>
    <xsl:value-of select="1 + count($before[not(w:tcPr/w:gridSpan)]) + sum($before/w:tcPr/w:gridSpan/@w:val)"/>
  </xsl:template>

  <xsl:template name="CountMergedRows">
    <xsl:param name="row"/>
    <xsl:param name="col"/>
    <xsl:param name="count"/>
    <xsl:variable name="continues">
      <xsl:for-each select="$row/w:tc">
        <xsl:variable name="p"><xsl:call-template name="ColumnPosition"/></xsl:variable>
        <xsl:if test="number($p) = $col and w:tcPr/w:vMerge[not(@w:val = 'restart')]">yes</xsl:if>
      </xsl:for-each>
    </xsl:variable>
    <xsl:choose>
      <xsl:when test="$row and string($continues) != ''">
        <xsl:call-template name="CountMergedRows">
          <xsl:with-param name="row" select="$row/following-sibling::w:tr[1]"/>
          <xsl:with-param name="col" select="$col"/>
          <xsl:with-param name="count" select="$count + 1"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$count"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="CountMergedCells">
    <xsl:param name="cell"/>
    <xsl:param name="count"/>
    <xsl:choose>
      <xsl:when test="$cell/w:tcPr/w:hMerge[not(@w:val = 'restart')]">
        <xsl:call-template name="CountMergedCells">
          <xsl:with-param name="cell" select="$cell/following-sibling::w:tc[1]"/>
          <xsl:with-param name="count" select="$count + 1"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$count"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Conditional-format names of a cell (context: w:tc), each after a space. -->
  <!-- Conditional format names of a cell (context: w:tc). Row facts look at the nearest rows
       only, so that a long table costs no more per cell than a short one. -->
  <xsl:template name="getTableCellStyleName">
    <xsl:param name="rowIndex"/>
    <xsl:param name="tblPr"/>
    <xsl:param name="style"/>
    <xsl:variable name="tableStyleId" select="$tblPr/w:tblStyle/@w:val"/>
    <xsl:if test="$style or $defaultTableStyles[w:tblPr/w:tblStyle/@w:val != $tableStyleId or (w:tblPr/w:tblStyle and not($tableStyleId))]">
      <xsl:variable name="look" select="translate(concat(substring('0000', 1, 4 - string-length($tblPr/w:tblLook/@w:val)), $tblPr/w:tblLook/@w:val), $lower, $upper)"/>
      <xsl:variable name="p1" select="substring($look, 3, 2)"/>
      <xsl:variable name="p2" select="substring($look, 1, 2)"/>
      <xsl:variable name="has" select="$style/w:tblStylePr/@w:type"/>
      <xsl:variable name="FC" select="contains('|80|A0|C0|E0|', concat('|', $p1, '|')) and $has = 'firstCol'"/>
      <xsl:variable name="FR" select="contains('|20|60|A0|E0|', concat('|', $p1, '|')) and $has = 'firstRow'"/>
      <xsl:variable name="LR" select="contains('|40|60|C0|E0|', concat('|', $p1, '|')) and $has = 'lastRow'"/>
      <xsl:variable name="LC" select="contains('|01|03|05|07|', concat('|', $p2, '|')) and $has = 'lastCol'"/>
      <xsl:variable name="BV" select="not(contains('|04|05|06|07|', concat('|', $p2, '|')) and $has = 'band1Vert')"/>
      <xsl:variable name="BH" select="not(contains('|02|03|06|07|', concat('|', $p2, '|')) and $has = 'band1Horz')"/>
      <xsl:variable name="r" select="$rowIndex * number(boolean(parent::w:tr))"/>
      <xsl:variable name="c" select="count(preceding-sibling::w:tc)"/>
      <xsl:variable name="cOdd" select="$c mod 2 = 1"/>
      <xsl:variable name="rOdd" select="$r mod 2 = 1"/>
      <xsl:variable name="VB" select="$BV and (($FC and $cOdd) or (not($FC) and not($cOdd)))"/>
      <xsl:variable name="HB" select="$BH and (($FR and $rOdd) or (not($FR) and not($rOdd)))"/>
      <xsl:variable name="row">
        <xsl:choose>
          <xsl:when test="$r = 0">first</xsl:when>
          <xsl:when test="not(../following-sibling::w:tr[1])">last</xsl:when>
          <xsl:otherwise>middle</xsl:otherwise>
        </xsl:choose>
      </xsl:variable>
      <xsl:variable name="col">
        <xsl:choose>
          <xsl:when test="$c = 0">first</xsl:when>
          <xsl:when test="not(following-sibling::w:tc[1])">last</xsl:when>
          <xsl:otherwise>middle</xsl:otherwise>
        </xsl:choose>
      </xsl:variable>
      <xsl:variable name="vb"><xsl:if test="$VB"> band1Vert</xsl:if></xsl:variable>
      <xsl:variable name="hb"><xsl:if test="$HB"> band1Horz</xsl:if></xsl:variable>
      <xsl:choose>
        <xsl:when test="$row = 'middle' and $col = 'middle'"><xsl:value-of select="concat($vb, $hb)"/></xsl:when>
        <xsl:when test="$row = 'middle' and $col = 'last'">
          <xsl:choose>
            <xsl:when test="$LC"><xsl:value-of select="concat(' lastCol', $hb)"/></xsl:when>
            <xsl:otherwise><xsl:value-of select="concat($vb, $hb)"/></xsl:otherwise>
          </xsl:choose>
        </xsl:when>
        <xsl:when test="$row = 'middle' and $col = 'first'">
          <xsl:choose>
            <xsl:when test="$FC"><xsl:value-of select="concat(' firstCol', $hb)"/></xsl:when>
            <xsl:otherwise><xsl:if test="$BV"> band1Vert</xsl:if><xsl:value-of select="$hb"/></xsl:otherwise>
          </xsl:choose>
        </xsl:when>
        <xsl:when test="$row = 'last' and $col = 'middle'">
          <xsl:choose>
            <xsl:when test="$LR"><xsl:value-of select="concat(' lastRow', $vb)"/></xsl:when>
            <xsl:otherwise><xsl:value-of select="concat($vb, $hb)"/></xsl:otherwise>
          </xsl:choose>
        </xsl:when>
        <xsl:when test="$row = 'last' and $col = 'last'">
          <xsl:choose>
            <xsl:when test="$LR"> lastRow<xsl:if test="$LC"> lastCol</xsl:if><xsl:if test="not($LC)"><xsl:value-of select="$vb"/></xsl:if></xsl:when>
            <xsl:otherwise>
              <xsl:if test="$LC"> lastCol</xsl:if>
              <xsl:if test="not($LC) and not($FC) and $BV and not($cOdd)"> band1Vert</xsl:if>
              <xsl:if test="not($LC) and $FR and $BH and $rOdd"> band1Horz</xsl:if>
              <xsl:if test="not($FR) and $BH and not($rOdd)"> band1Horz</xsl:if>
            </xsl:otherwise>
          </xsl:choose>
        </xsl:when>
        <xsl:when test="$row = 'last' and $col = 'first'">
          <xsl:choose>
            <xsl:when test="$LR"> lastRow<xsl:if test="$FC"> firstCol</xsl:if><xsl:if test="not($LC) and not($FC) and $BV"> band1Vert</xsl:if></xsl:when>
            <xsl:otherwise>
              <xsl:if test="$FC"> firstCol</xsl:if>
              <xsl:if test="not($FC) and $BV"> band1Vert</xsl:if>
              <xsl:value-of select="$hb"/>
            </xsl:otherwise>
          </xsl:choose>
        </xsl:when>
        <xsl:when test="$row = 'first' and $col = 'middle'">
          <xsl:choose>
            <xsl:when test="$FR"><xsl:value-of select="concat(' firstRow', $vb)"/></xsl:when>
            <xsl:otherwise><xsl:value-of select="$vb"/><xsl:if test="$BH"> band1Horz</xsl:if></xsl:otherwise>
          </xsl:choose>
        </xsl:when>
        <xsl:when test="$row = 'first' and $col = 'last'">
          <xsl:choose>
            <xsl:when test="$FR"> firstRow<xsl:if test="$LC"> lastCol</xsl:if><xsl:if test="not($LC)"><xsl:value-of select="$vb"/></xsl:if></xsl:when>
            <xsl:otherwise>
              <xsl:if test="$LC"> lastCol</xsl:if>
              <xsl:if test="not($LC)"><xsl:value-of select="$vb"/></xsl:if>
              <xsl:value-of select="$hb"/>
            </xsl:otherwise>
          </xsl:choose>
        </xsl:when>
        <xsl:otherwise>
          <xsl:choose>
            <xsl:when test="$FR"> firstRow<xsl:if test="$FC"> firstCol</xsl:if><xsl:if test="not($FC) and $BV"> band1Vert</xsl:if></xsl:when>
            <xsl:otherwise>
              <xsl:if test="$FC"> firstCol</xsl:if>
              <xsl:if test="not($FC) and $BV"> band1Vert</xsl:if>
              <xsl:if test="$BH"> band1Horz</xsl:if>
            </xsl:otherwise>
          </xsl:choose>
        </xsl:otherwise>
      </xsl:choose>
    </xsl:if>
  </xsl:template>

  <xsl:template name="ShdColor">
    <xsl:param name="shd"/>
    <xsl:choose>
      <xsl:when test="$shd/@w:color and $shd/@w:color != 'auto'">
        <xsl:call-template name="ConvertHexColor"><xsl:with-param name="value" select="$shd/@w:color"/></xsl:call-template>
      </xsl:when>
      <xsl:when test="$shd/@w:fill and $shd/@w:fill != 'auto'">
        <xsl:call-template name="ConvertHexColor"><xsl:with-param name="value" select="$shd/@w:fill"/></xsl:call-template>
      </xsl:when>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="InsertBGColors">
    <xsl:param name="tblPr" select="/.."/>
    <xsl:param name="style"/>
    <xsl:param name="names"/>
    <xsl:choose>
      <xsl:when test="$tblPr/w:shd">
        <xsl:call-template name="ShdColor"><xsl:with-param name="shd" select="$tblPr/w:shd"/></xsl:call-template>
      </xsl:when>
      <xsl:when test="normalize-space($names) != ''">
        <xsl:variable name="name">
          <xsl:call-template name="getCurName"><xsl:with-param name="list" select="$names"/></xsl:call-template>
        </xsl:variable>
        <xsl:variable name="conditional" select="$style/w:tblStylePr[@w:type = string($name)]/w:tcPr/w:shd"/>
        <xsl:choose>
          <xsl:when test="$conditional">
            <xsl:call-template name="ShdColor"><xsl:with-param name="shd" select="$conditional"/></xsl:call-template>
          </xsl:when>
          <xsl:when test="$style/w:tblPr/w:shd">
            <xsl:call-template name="ShdColor"><xsl:with-param name="shd" select="$style/w:tblPr/w:shd"/></xsl:call-template>
          </xsl:when>
          <xsl:otherwise>
            <xsl:call-template name="InsertBGColors">
              <xsl:with-param name="style" select="$style"/>
              <xsl:with-param name="names" select="substring-after(normalize-space($names), ' ')"/>
            </xsl:call-template>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:when>
    </xsl:choose>
  </xsl:template>

  <!-- One side of a cell's border from the cell, the table, the style's conditional formats
       and the style itself, first match wins (context: w:tc). -->
  <xsl:template name="ResolveBorder">
    <xsl:param name="side"/>
    <xsl:param name="cellBorders" select="/.."/>
    <xsl:param name="tableBorders"/>
    <xsl:param name="names"/>
    <xsl:param name="current" select="''"/>
    <xsl:param name="style"/>
    <xsl:param name="depth" select="0"/>
    <xsl:variable name="vertical" select="$side = 'left' or $side = 'right'"/>
    <xsl:variable name="inside">
      <xsl:choose><xsl:when test="$vertical">insideV</xsl:when><xsl:otherwise>insideH</xsl:otherwise></xsl:choose>
    </xsl:variable>
    <xsl:variable name="neighbour" select="($side = 'left' and preceding-sibling::w:tc[1]) or ($side = 'right' and following-sibling::w:tc[1]) or ($side = 'top' and ../preceding-sibling::w:tr[1]) or ($side = 'bottom' and ../following-sibling::w:tr[1])"/>
    <xsl:variable name="special">
      <xsl:choose>
        <xsl:when test="$vertical">|firstRow|band1Horz|lastRow|</xsl:when>
        <xsl:otherwise>|firstCol|band1Vert|lastCol|</xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:variable name="isSpecial" select="$current != '' and contains($special, concat('|', $current, '|'))"/>
    <xsl:variable name="cellInside" select="$cellBorders/*[local-name() = $inside]"/>
    <xsl:variable name="cellSide" select="$cellBorders/*[local-name() = $side]"/>
    <xsl:variable name="tableInside" select="$tableBorders/*[local-name() = $inside]"/>
    <xsl:variable name="tableSide" select="$tableBorders/*[local-name() = $side]"/>
    <xsl:choose>
      <xsl:when test="$cellInside and $neighbour and $isSpecial">
        <xsl:for-each select="$cellInside[1]"><xsl:call-template name="InsertBorderSide"><xsl:with-param name="side" select="$side"/></xsl:call-template></xsl:for-each>
      </xsl:when>
      <xsl:when test="$cellSide and not($neighbour) and $isSpecial">
        <xsl:for-each select="$cellSide[1]"><xsl:call-template name="InsertBorderSide"><xsl:with-param name="side" select="$side"/></xsl:call-template></xsl:for-each>
      </xsl:when>
      <xsl:when test="$cellSide and not($isSpecial)">
        <xsl:for-each select="$cellSide[1]"><xsl:call-template name="InsertBorderSide"><xsl:with-param name="side" select="$side"/></xsl:call-template></xsl:for-each>
      </xsl:when>
      <xsl:when test="$tableInside and $neighbour">
        <xsl:for-each select="$tableInside[1]"><xsl:call-template name="InsertBorderSide"><xsl:with-param name="side" select="$side"/></xsl:call-template></xsl:for-each>
      </xsl:when>
      <xsl:when test="$tableSide and not($neighbour)">
        <xsl:for-each select="$tableSide[1]"><xsl:call-template name="InsertBorderSide"><xsl:with-param name="side" select="$side"/></xsl:call-template></xsl:for-each>
      </xsl:when>
      <xsl:when test="normalize-space($names) != ''">
        <xsl:variable name="name">
          <xsl:call-template name="getCurName"><xsl:with-param name="list" select="$names"/></xsl:call-template>
        </xsl:variable>
        <xsl:call-template name="ResolveBorder">
          <xsl:with-param name="side" select="$side"/>
          <xsl:with-param name="cellBorders" select="$style/w:tblStylePr[@w:type = string($name)]/w:tcPr/w:tcBorders"/>
          <xsl:with-param name="tableBorders" select="$style/w:tblPr/w:tblBorders"/>
          <xsl:with-param name="names" select="substring-after(normalize-space($names), ' ')"/>
          <xsl:with-param name="current" select="string($name)"/>
          <xsl:with-param name="style" select="$style"/>
          <xsl:with-param name="depth" select="$depth"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="($style/w:tcPr/w:tcBorders or $style/w:tblPr/w:tblBorders) and $depth &lt; 8">
        <xsl:call-template name="ResolveBorder">
          <xsl:with-param name="side" select="$side"/>
          <xsl:with-param name="cellBorders" select="$style/w:tcPr/w:tcBorders"/>
          <xsl:with-param name="tableBorders" select="$style/w:tblPr/w:tblBorders"/>
          <xsl:with-param name="names" select="''"/>
          <xsl:with-param name="current" select="''"/>
          <xsl:with-param name="style" select="key('styles', $style/w:tblPr/w:tblStyle/@w:val)[@w:type = 'table'][last()]"/>
          <xsl:with-param name="depth" select="$depth + 1"/>
        </xsl:call-template>
      </xsl:when>
    </xsl:choose>
  </xsl:template>

  <!-- drawings and shapes -->
  <xsl:template match="w:drawing" mode="run">
    <fo:alternate-content>
      <xsl:apply-templates select="wp:anchor | wp:inline" mode="drawing-property"/>
      <fo:content/>
    </fo:alternate-content>
  </xsl:template>

  <xsl:template match="mc:AlternateContent" mode="run">
    <fo:alternate-content>
      <xsl:apply-templates select="mc:Choice/w:drawing/wp:anchor | mc:Choice/w:drawing/wp:inline" mode="drawing-property"/>
      <fo:content>
        <xsl:apply-templates select="mc:Fallback/w:pict"/>
      </fo:content>
    </fo:alternate-content>
  </xsl:template>

  <xsl:template match="w:pict | w:object" mode="run">
    <xsl:apply-templates select="."/>
  </xsl:template>

  <xsl:template match="wp:anchor" mode="drawing-property">
    <xsl:variable name="pic" select="a:graphic/a:graphicData/pic:pic"/>
    <fo:property type="anchor">
      <fo:anchor>
        <xsl:attribute name="distance-top"><xsl:call-template name="EmuAttr"><xsl:with-param name="value" select="@distT"/></xsl:call-template></xsl:attribute>
        <xsl:attribute name="distance-bottom"><xsl:call-template name="EmuAttr"><xsl:with-param name="value" select="@distB"/></xsl:call-template></xsl:attribute>
        <xsl:attribute name="distance-left"><xsl:call-template name="EmuAttr"><xsl:with-param name="value" select="@distL"/></xsl:call-template></xsl:attribute>
        <xsl:attribute name="distance-right"><xsl:call-template name="EmuAttr"><xsl:with-param name="value" select="@distR"/></xsl:call-template></xsl:attribute>
      </fo:anchor>
      <fo:wrap behind-doc="{@behindDoc}">
        <xsl:attribute name="type">
          <xsl:choose>
            <xsl:when test="wp:wrapTopAndBottom">topAndBottom</xsl:when>
            <xsl:when test="wp:wrapTight">tight</xsl:when>
            <xsl:when test="wp:wrapSquare">square</xsl:when>
            <xsl:when test="wp:wrapThrough">through</xsl:when>
            <xsl:otherwise>none</xsl:otherwise>
          </xsl:choose>
        </xsl:attribute>
      </fo:wrap>
      <xsl:call-template name="DrawingTransform"><xsl:with-param name="pic" select="$pic"/></xsl:call-template>
      <xsl:call-template name="DrawingStretch"><xsl:with-param name="pic" select="$pic"/></xsl:call-template>
      <fo:position-x relative-from="{wp:positionH/@relativeFrom}">
        <xsl:if test="wp:positionH/wp:align"><xsl:attribute name="align"><xsl:value-of select="wp:positionH/wp:align"/></xsl:attribute></xsl:if>
        <xsl:if test="wp:positionH/wp:posOffset"><xsl:call-template name="Convert-em2pt"><xsl:with-param name="value" select="wp:positionH/wp:posOffset"/></xsl:call-template></xsl:if>
      </fo:position-x>
      <fo:position-y relative-from="{wp:positionV/@relativeFrom}">
        <xsl:if test="wp:positionV/wp:align"><xsl:attribute name="align"><xsl:value-of select="wp:positionV/wp:align"/></xsl:attribute></xsl:if>
        <xsl:if test="wp:positionV/wp:posOffset"><xsl:call-template name="Convert-em2pt"><xsl:with-param name="value" select="wp:positionV/wp:posOffset"/></xsl:call-template></xsl:if>
      </fo:position-y>
      <xsl:call-template name="DrawingExtent"/>
      <xsl:call-template name="DrawingInline"/>
      <xsl:if test="wp:wrapTight">
        <fo:wrap-polygon>
          <xsl:for-each select="wp:wrapTight/wp:wrapPolygon/*">
            <xsl:choose>
              <xsl:when test="self::wp:start"><fo:start x="{@x}" y="{@y}"/></xsl:when>
              <xsl:when test="self::wp:lineTo"><fo:line-to x="{@x}" y="{@y}"/></xsl:when>
            </xsl:choose>
          </xsl:for-each>
        </fo:wrap-polygon>
      </xsl:if>
      <xsl:apply-templates select="a:graphic" mode="drawing-graphic"/>
    </fo:property>
  </xsl:template>

  <xsl:template match="wp:inline" mode="drawing-property">
    <xsl:variable name="pic" select="a:graphic/a:graphicData/pic:pic"/>
    <fo:property type="inline">
      <xsl:call-template name="DrawingExtent"/>
      <xsl:call-template name="DrawingStretch"><xsl:with-param name="pic" select="$pic"/></xsl:call-template>
      <xsl:call-template name="DrawingTransform"><xsl:with-param name="pic" select="$pic"/></xsl:call-template>
      <xsl:call-template name="DrawingInline"/>
      <xsl:apply-templates select="a:graphic" mode="drawing-graphic"/>
    </fo:property>
  </xsl:template>

  <!-- A missing distance is none at all. -->
  <xsl:template name="EmuAttr">
    <xsl:param name="value"/>
    <xsl:choose>
      <xsl:when test="string(number($value)) != 'NaN'"><xsl:call-template name="Convert-em2pt"><xsl:with-param name="value" select="$value"/></xsl:call-template></xsl:when>
      <xsl:otherwise>0pt</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="DrawingExtent">
    <fo:extent-x><xsl:call-template name="Convert-em2pt"><xsl:with-param name="value" select="wp:extent/@cx"/></xsl:call-template></fo:extent-x>
    <fo:extent-y><xsl:call-template name="Convert-em2pt"><xsl:with-param name="value" select="wp:extent/@cy"/></xsl:call-template></fo:extent-y>
  </xsl:template>

  <xsl:template name="DrawingTransform">
    <xsl:param name="pic"/>
    <xsl:variable name="xfrm" select="$pic/pic:spPr/a:xfrm"/>
    <xsl:if test="$xfrm">
      <transform>
        <!-- A missing rotation or inset is 0, as the format defines it (sum() of nothing is 0). -->
        <xsl:attribute name="rotate"><xsl:value-of select="sum($xfrm/@rot) div 60000"/></xsl:attribute>
        <xsl:attribute name="hFlip"><xsl:value-of select="$xfrm/@flipH = 'true' or $xfrm/@flipH = '1'"/></xsl:attribute>
        <xsl:attribute name="vFlip"><xsl:value-of select="$xfrm/@flipV = 'true' or $xfrm/@flipV = '1'"/></xsl:attribute>
      </transform>
    </xsl:if>
  </xsl:template>

  <xsl:template name="DrawingStretch">
    <xsl:param name="pic"/>
    <xsl:variable name="rect" select="$pic/pic:blipFill/a:stretch/a:fillRect"/>
    <xsl:if test="$rect">
      <stretch top="{sum($rect/@t) div 1000}" bottom="{sum($rect/@b) div 1000}" left="{sum($rect/@l) div 1000}" right="{sum($rect/@r) div 1000}"/>
    </xsl:if>
  </xsl:template>

  <xsl:template name="DrawingInline">
    <inline>
      <xsl:variable name="position" select="ancestor::w:r[1]/w:rPr/w:position/@w:val"/>
      <xsl:if test="$position"><xsl:attribute name="vert-pos"><xsl:value-of select="$position div 2"/></xsl:attribute></xsl:if>
    </inline>
  </xsl:template>

  <xsl:template match="a:graphic" mode="drawing-graphic">
    <xsl:variable name="uri" select="a:graphicData/@uri"/>
    <fo:graphic>
      <xsl:choose>
        <xsl:when test="$uri = 'http://schemas.openxmlformats.org/drawingml/2006/picture'">
          <xsl:attribute name="type">picture</xsl:attribute>
          <xsl:call-template name="Source">
            <xsl:with-param name="id" select="a:graphicData/pic:pic/pic:blipFill/a:blip/@r:embed"/>
            <xsl:with-param name="element" select="'fo:source'"/>
          </xsl:call-template>
        </xsl:when>
        <xsl:when test="$uri = 'http://schemas.microsoft.com/office/word/2010/wordprocessingShape' or $uri = 'http://schemas.microsoft.com/office/word/2008/6/28/wordprocessingCanvas' or $uri = 'http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas'">
          <xsl:attribute name="type">shape</xsl:attribute>
        </xsl:when>
        <xsl:when test="$uri = 'http://schemas.microsoft.com/office/word/2010/wordprocessingGroup'">
          <xsl:attribute name="type">group</xsl:attribute>
        </xsl:when>
      </xsl:choose>
    </fo:graphic>
  </xsl:template>

  <!-- A picture file: the source folder and the relationship target. The module has already
       dropped relationships whose targets lead out of the folder. -->
  <xsl:template name="Source">
    <xsl:param name="id"/>
    <xsl:param name="element" select="'source'"/>
    <xsl:element name="{$element}" namespace="{substring('http://www.w3.org/1999/XSL/Format', 1, 33 * starts-with($element, 'fo:'))}">
      <xsl:attribute name="dir"><xsl:value-of select="$sourceDir"/></xsl:attribute>
      <xsl:call-template name="SolveRelation">
        <xsl:with-param name="id" select="$id"/>
        <xsl:with-param name="file" select="true()"/>
      </xsl:call-template>
    </xsl:element>
  </xsl:template>

  <!-- VML pictures. -->
  <xsl:template match="w:pict | w:object">
    <xsl:for-each select="v:oval | v:rect | v:roundrect | v:shape | v:line | v:group">
      <xsl:call-template name="VmlAlternative"/>
    </xsl:for-each>
  </xsl:template>

  <xsl:template name="VmlAlternative">
    <xsl:choose>
      <xsl:when test="self::v:group">
        <fo:alternate-content>
          <fo:property type="runtime">
            <fo:graphic type="group"/>
          </fo:property>
          <fo:content>
            <group>
              <xsl:call-template name="insertBounds"/>
              <xsl:if test="@coordorigin">
                <originX val="{substring-before(@coordorigin, ',')}"/>
                <originY val="{substring-after(@coordorigin, ',')}"/>
              </xsl:if>
              <xsl:if test="@coordsize">
                <originWidth val="{substring-before(@coordsize, ',')}"/>
                <originHeight val="{substring-after(@coordsize, ',')}"/>
              </xsl:if>
              <xsl:for-each select="v:oval | v:rect | v:roundrect | v:shape | v:line | v:group">
                <xsl:call-template name="VmlAlternative"/>
              </xsl:for-each>
              <xsl:copy-of select="w10:wrap"/>
            </group>
          </fo:content>
        </fo:alternate-content>
      </xsl:when>
      <xsl:otherwise>
        <fo:alternate-content>
          <fo:property type="runtime">
            <fo:wrap type="none"/>
            <xsl:call-template name="DrawingInline"/>
            <xsl:choose>
              <xsl:when test="v:imagedata/@r:id">
                <fo:graphic type="picture">
                  <xsl:call-template name="Source">
                    <xsl:with-param name="id" select="v:imagedata/@r:id"/>
                    <xsl:with-param name="element" select="'fo:source'"/>
                  </xsl:call-template>
                </fo:graphic>
              </xsl:when>
              <xsl:otherwise><fo:graphic type="shape"/></xsl:otherwise>
            </xsl:choose>
          </fo:property>
          <fo:content>
            <xsl:call-template name="setShape"/>
          </fo:content>
        </fo:alternate-content>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="setShape">
    <shape>
      <xsl:if test="@filled"><xsl:attribute name="filled"><xsl:value-of select="@filled"/></xsl:attribute></xsl:if>
      <xsl:if test="not(self::v:shape)">
        <xsl:attribute name="type">
          <xsl:value-of select="substring-before(substring-after('v:rect:1;v:roundrect:2;v:oval:3;v:line:20;', concat(name(), ':')), ';')"/>
        </xsl:attribute>
      </xsl:if>
      <xsl:if test="starts-with(@type, '#')">
        <xsl:variable name="id" select="substring(@type, 2)"/>
        <!-- Usually the definition stands right before the shape; only otherwise is the
             document searched backwards, which costs its length. -->
        <xsl:variable name="beside" select="preceding-sibling::*[1][self::v:shapetype][@id = $id][not(.//v:shapetype[@id = $id])]"/>
        <xsl:variable name="shapetype" select="$beside | self::*[not($beside)]/preceding::v:shapetype[@id = $id][1]"/>
        <template>
          <xsl:for-each select="$shapetype">
            <xsl:copy-of select="@coordsize | @path | @adj"/>
            <xsl:if test="@o:spt"><xsl:attribute name="spt"><xsl:value-of select="@o:spt"/></xsl:attribute></xsl:if>
            <xsl:if test="@o:oned"><xsl:attribute name="oned"><xsl:value-of select="@o:oned"/></xsl:attribute></xsl:if>
            <xsl:copy-of select="@filled"/>
            <xsl:call-template name="StrokeElement"/>
            <xsl:copy-of select="v:stroke | v:formulas | v:path | v:handles | o:complex"/>
          </xsl:for-each>
        </template>
      </xsl:if>
      <xsl:if test="@path"><path val="{@path}"/></xsl:if>
      <xsl:if test="@coordsize"><coordsize val="{@coordsize}"/></xsl:if>
      <xsl:copy-of select="v:path"/>
      <xsl:if test="@style or (@from and @to)">
        <xsl:call-template name="insertBounds"/>
      </xsl:if>
      <xsl:if test="@fillcolor"><fillcolor val="{@fillcolor}"/></xsl:if>
      <xsl:if test="@arcsize"><arcsize val="{@arcsize}"/></xsl:if>
      <xsl:if test="@alt"><alt val="{@alt}"/></xsl:if>
      <xsl:if test="@o:connectortype"><connectortype val="{@o:connectortype}"/></xsl:if>
      <xsl:call-template name="StrokeElement"/>
      <xsl:if test="v:fill">
        <fill>
          <xsl:copy-of select="v:fill/@*[not(local-name() = 'id' and namespace-uri() = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships')]"/>
          <xsl:if test="v:fill/@r:id">
            <xsl:call-template name="Source"><xsl:with-param name="id" select="v:fill/@r:id"/></xsl:call-template>
          </xsl:if>
        </fill>
      </xsl:if>
      <xsl:if test="v:imagedata">
        <imageData>
          <xsl:call-template name="Source"><xsl:with-param name="id" select="v:imagedata/@r:id"/></xsl:call-template>
        </imageData>
      </xsl:if>
      <xsl:copy-of select="v:stroke | o:lock | w10:wrap | w10:anchorlock | v:shadow | o:extrusion"/>
      <!-- The text box's own settings; its WordprocessingML content is converted in textBox. -->
      <xsl:for-each select="v:textbox"><xsl:copy><xsl:copy-of select="@*"/></xsl:copy></xsl:for-each>
      <xsl:if test="v:textbox">
        <textBox>
          <xsl:attribute name="mustFit">
            <xsl:call-template name="getAttribute">
              <xsl:with-param name="style" select="v:textbox/@style"/>
              <xsl:with-param name="name" select="'mso-fit-shape-to-text'"/>
            </xsl:call-template>
          </xsl:attribute>
          <xsl:apply-templates select="v:textbox/w:txbxContent/*"/>
        </textBox>
      </xsl:if>
    </shape>
  </xsl:template>

  <xsl:template name="StrokeElement">
    <xsl:if test="@stroked or @strokecolor or @strokeweight">
      <stroke>
        <xsl:copy-of select="@stroked | @strokecolor"/>
        <xsl:if test="@strokeweight">
          <xsl:variable name="mm"><xsl:call-template name="convertToMM"><xsl:with-param name="value" select="@strokeweight"/></xsl:call-template></xsl:variable>
          <xsl:if test="string($mm) != '' and string($mm) != 'NaN'">
            <xsl:attribute name="strokeweight"><xsl:value-of select="$mm"/></xsl:attribute>
          </xsl:if>
        </xsl:if>
      </stroke>
    </xsl:if>
  </xsl:template>

  <!-- Position and size of a shape or group. -->
  <xsl:template name="insertBounds">
    <xsl:variable name="s" select="@style"/>
    <bounds>
      <xsl:choose>
        <xsl:when test="@from and @to">
          <xsl:variable name="x1" select="number(substring-before(@from, ','))"/>
          <xsl:variable name="y1" select="number(substring-after(@from, ','))"/>
          <xsl:variable name="x2" select="number(substring-before(@to, ','))"/>
          <xsl:variable name="y2" select="number(substring-after(@to, ','))"/>
          <xsl:if test="string($x1) != 'NaN' and string($y1) != 'NaN' and string($x2) != 'NaN' and string($y2) != 'NaN'">
            <marginLeft val="{$x1 * ($x1 &lt;= $x2) + $x2 * ($x2 &lt; $x1)}"/>
            <marginTop val="{$y1 * ($y1 &lt;= $y2) + $y2 * ($y2 &lt; $y1)}"/>
            <width val="{($x2 - $x1) * (1 - 2 * ($x2 &lt; $x1))}"/>
            <height val="{($y2 - $y1) * (1 - 2 * ($y2 &lt; $y1))}"/>
          </xsl:if>
        </xsl:when>
        <xsl:otherwise>
          <xsl:call-template name="BoundValue"><xsl:with-param name="element" select="'marginLeft'"/><xsl:with-param name="s" select="$s"/><xsl:with-param name="key" select="'margin-left'"/><xsl:with-param name="unit" select="'dx'"/></xsl:call-template>
          <xsl:call-template name="BoundValue"><xsl:with-param name="element" select="'marginTop'"/><xsl:with-param name="s" select="$s"/><xsl:with-param name="key" select="'margin-top'"/><xsl:with-param name="unit" select="'dx'"/></xsl:call-template>
          <xsl:call-template name="BoundValue"><xsl:with-param name="element" select="'width'"/><xsl:with-param name="s" select="$s"/><xsl:with-param name="key" select="'width'"/><xsl:with-param name="unit" select="'dx'"/></xsl:call-template>
          <xsl:call-template name="BoundValue"><xsl:with-param name="element" select="'height'"/><xsl:with-param name="s" select="$s"/><xsl:with-param name="key" select="'height'"/><xsl:with-param name="unit" select="'dx'"/></xsl:call-template>
          <xsl:call-template name="BoundValue"><xsl:with-param name="element" select="'PosHorRel'"/><xsl:with-param name="s" select="$s"/><xsl:with-param name="key" select="'mso-position-horizontal-relative'"/></xsl:call-template>
          <xsl:call-template name="BoundValue"><xsl:with-param name="element" select="'PosHor'"/><xsl:with-param name="s" select="$s"/><xsl:with-param name="key" select="'mso-position-horizontal'"/></xsl:call-template>
          <xsl:call-template name="BoundValue"><xsl:with-param name="element" select="'PosVertRel'"/><xsl:with-param name="s" select="$s"/><xsl:with-param name="key" select="'mso-position-vertical-relative'"/></xsl:call-template>
          <xsl:call-template name="BoundValue"><xsl:with-param name="element" select="'PosVert'"/><xsl:with-param name="s" select="$s"/><xsl:with-param name="key" select="'mso-position-vertical'"/></xsl:call-template>
          <xsl:call-template name="BoundValue"><xsl:with-param name="element" select="'Pos'"/><xsl:with-param name="s" select="$s"/><xsl:with-param name="key" select="'position'"/></xsl:call-template>
          <xsl:call-template name="BoundValue"><xsl:with-param name="element" select="'left'"/><xsl:with-param name="s" select="$s"/><xsl:with-param name="key" select="'left'"/></xsl:call-template>
          <xsl:call-template name="BoundValue"><xsl:with-param name="element" select="'top'"/><xsl:with-param name="s" select="$s"/><xsl:with-param name="key" select="'top'"/></xsl:call-template>
          <xsl:call-template name="BoundValue"><xsl:with-param name="element" select="'wrapDistLeft'"/><xsl:with-param name="s" select="$s"/><xsl:with-param name="key" select="'mso-wrap-distance-left'"/><xsl:with-param name="unit" select="'dx'"/></xsl:call-template>
          <xsl:call-template name="BoundValue"><xsl:with-param name="element" select="'wrapDistRight'"/><xsl:with-param name="s" select="$s"/><xsl:with-param name="key" select="'mso-wrap-distance-right'"/><xsl:with-param name="unit" select="'dx'"/></xsl:call-template>
          <xsl:call-template name="BoundValue"><xsl:with-param name="element" select="'wrapDistTop'"/><xsl:with-param name="s" select="$s"/><xsl:with-param name="key" select="'mso-wrap-distance-top'"/><xsl:with-param name="unit" select="'dx'"/></xsl:call-template>
          <xsl:call-template name="BoundValue"><xsl:with-param name="element" select="'wrapDistBottom'"/><xsl:with-param name="s" select="$s"/><xsl:with-param name="key" select="'mso-wrap-distance-bottom'"/><xsl:with-param name="unit" select="'dx'"/></xsl:call-template>
          <xsl:call-template name="BoundValue"><xsl:with-param name="element" select="'z-index'"/><xsl:with-param name="s" select="$s"/><xsl:with-param name="key" select="'z-index'"/></xsl:call-template>
          <xsl:call-template name="BoundValue"><xsl:with-param name="element" select="'flip'"/><xsl:with-param name="s" select="$s"/><xsl:with-param name="key" select="'flip'"/></xsl:call-template>
          <xsl:call-template name="BoundValue"><xsl:with-param name="element" select="'rotation'"/><xsl:with-param name="s" select="$s"/><xsl:with-param name="key" select="'rotation'"/><xsl:with-param name="unit" select="'rot'"/></xsl:call-template>
        </xsl:otherwise>
      </xsl:choose>
    </bounds>
  </xsl:template>

  <xsl:template name="BoundValue">
    <xsl:param name="element"/>
    <xsl:param name="s"/>
    <xsl:param name="key"/>
    <xsl:param name="unit" select="''"/>
    <xsl:variable name="raw">
      <xsl:call-template name="getAttribute">
        <xsl:with-param name="style" select="$s"/>
        <xsl:with-param name="name" select="$key"/>
      </xsl:call-template>
    </xsl:variable>
    <xsl:variable name="value">
      <xsl:choose>
        <xsl:when test="$unit = 'dx' and string($raw) != ''">
          <xsl:call-template name="convertToDx"><xsl:with-param name="value" select="string($raw)"/></xsl:call-template>
        </xsl:when>
        <xsl:when test="$unit = 'rot' and substring($raw, string-length($raw) - 1) = 'fd'">
          <xsl:value-of select="substring($raw, 1, string-length($raw) - 2) div 60000"/>
        </xsl:when>
        <xsl:otherwise><xsl:value-of select="$raw"/></xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:if test="string($value) != ''">
      <xsl:element name="{$element}"><xsl:attribute name="val"><xsl:value-of select="$value"/></xsl:attribute></xsl:element>
    </xsl:if>
  </xsl:template>

  <!-- shared conversions -->
  <xsl:template name="Convert-em2pt">
    <xsl:param name="value"/>
    <xsl:value-of select="$value * 72 div (25.4 * 36000)"/>pt</xsl:template>

  <xsl:template name="ConvertHexColor">
    <xsl:param name="value"/>
    <xsl:choose>
      <xsl:when test="$value = 'auto'">#000000</xsl:when>
      <xsl:when test="string-length($value) = 7 and contains($value, '#')"><xsl:value-of select="$value"/></xsl:when>
      <xsl:when test="string-length($value) = 6"><xsl:value-of select="concat('#', $value)"/></xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="NormalizeColorName"><xsl:with-param name="value" select="$value"/></xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="NormalizeColorName">
    <xsl:param name="value"/>
    <xsl:choose>
      <xsl:when test="$value = 'black'">#000000</xsl:when>
      <xsl:when test="$value = 'blue'">#0000FF</xsl:when>
      <xsl:when test="$value = 'cyan'">#00FFFF</xsl:when>
      <xsl:when test="$value = 'green'">#00FF00</xsl:when>
      <xsl:when test="$value = 'magenta'">#FF00FF</xsl:when>
      <xsl:when test="$value = 'red'">#FF0000</xsl:when>
      <xsl:when test="$value = 'yellow'">#FFFF00</xsl:when>
      <xsl:when test="$value = 'white'">#FFFFFF</xsl:when>
      <xsl:when test="$value = 'darkblue'">#00008B</xsl:when>
      <xsl:when test="$value = 'darkcyan'">#008B8B</xsl:when>
      <xsl:when test="$value = 'darkgreen'">#008B00</xsl:when>
      <xsl:when test="$value = 'darkmagenta'">#8B008B</xsl:when>
      <xsl:when test="$value = 'darkred'">#8B0000</xsl:when>
      <xsl:when test="$value = 'darkyellow'">#8B8B00</xsl:when>
      <xsl:when test="$value = 'darkgray'">#808080</xsl:when>
      <xsl:when test="$value = 'lightgray'">#C0C0C0</xsl:when>
      <xsl:otherwise>#FFFFFF</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Background colour of a w:shd (context), unless a highlight sits beside it. -->
  <xsl:template name="Shading">
    <xsl:if test="not(../w:highlight)">
      <xsl:variable name="c">
        <xsl:choose>
          <xsl:when test="@w:color and @w:color != 'auto'">
            <xsl:call-template name="ConvertHexColor"><xsl:with-param name="value" select="@w:color"/></xsl:call-template>
          </xsl:when>
          <xsl:otherwise>#000000</xsl:otherwise>
        </xsl:choose>
      </xsl:variable>
      <xsl:variable name="f">
        <xsl:choose>
          <xsl:when test="@w:fill and @w:fill != 'auto'">
            <xsl:call-template name="ConvertHexColor"><xsl:with-param name="value" select="@w:fill"/></xsl:call-template>
          </xsl:when>
          <xsl:otherwise>#FFFFFF</xsl:otherwise>
        </xsl:choose>
      </xsl:variable>
      <xsl:choose>
        <xsl:when test="@w:val = 'solid'">
          <xsl:attribute name="background-color"><xsl:value-of select="$c"/></xsl:attribute>
        </xsl:when>
        <xsl:when test="@w:val = 'clear'">
          <xsl:if test="@w:fill and @w:fill != 'auto'">
            <xsl:attribute name="background-color"><xsl:value-of select="$f"/></xsl:attribute>
          </xsl:if>
        </xsl:when>
        <xsl:when test="contains(@w:val, 'pct')">
          <xsl:variable name="k" select="substring-after(@w:val, 'pct') div 100"/>
          <xsl:attribute name="background-color">
            <xsl:text>#</xsl:text>
            <xsl:call-template name="MixChannel"><xsl:with-param name="f" select="substring($f, 2, 2)"/><xsl:with-param name="c" select="substring($c, 2, 2)"/><xsl:with-param name="k" select="$k"/></xsl:call-template>
            <xsl:call-template name="MixChannel"><xsl:with-param name="f" select="substring($f, 4, 2)"/><xsl:with-param name="c" select="substring($c, 4, 2)"/><xsl:with-param name="k" select="$k"/></xsl:call-template>
            <xsl:call-template name="MixChannel"><xsl:with-param name="f" select="substring($f, 6, 2)"/><xsl:with-param name="c" select="substring($c, 6, 2)"/><xsl:with-param name="k" select="$k"/></xsl:call-template>
          </xsl:attribute>
        </xsl:when>
      </xsl:choose>
    </xsl:if>
  </xsl:template>

  <xsl:template name="MixChannel">
    <xsl:param name="f"/>
    <xsl:param name="c"/>
    <xsl:param name="k"/>
    <xsl:variable name="fv"><xsl:call-template name="HexToDecimal"><xsl:with-param name="hex" select="translate($f, $upper, $lower)"/></xsl:call-template></xsl:variable>
    <xsl:variable name="cv"><xsl:call-template name="HexToDecimal"><xsl:with-param name="hex" select="translate($c, $upper, $lower)"/></xsl:call-template></xsl:variable>
    <xsl:variable name="mixed" select="ceiling($fv + ($cv - $fv) * $k)"/>
    <xsl:variable name="v">
      <xsl:choose>
        <xsl:when test="$mixed &lt; 0"><xsl:value-of select="255 - $mixed"/></xsl:when>
        <xsl:otherwise><xsl:value-of select="$mixed"/></xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:value-of select="concat(substring($hexDigits, floor($v div 16) mod 16 + 1, 1), substring($hexDigits, $v mod 16 + 1, 1))"/>
  </xsl:template>

  <!-- Border of one side from a border element (context) and the side name. -->
  <xsl:template name="InsertBorderSide">
    <xsl:param name="side"/>
    <xsl:choose>
      <xsl:when test="@w:val and @w:val != 'none' and @w:val != 'nil'">
        <xsl:attribute name="{concat('border-', $side, '-style')}">
          <xsl:call-template name="ConvertBorderStyle"><xsl:with-param name="value" select="@w:val"/></xsl:call-template>
        </xsl:attribute>
        <xsl:attribute name="{concat('border-', $side, '-color')}">
          <xsl:choose>
            <xsl:when test="@w:color and @w:color != 'auto'">
              <xsl:call-template name="ConvertHexColor"><xsl:with-param name="value" select="@w:color"/></xsl:call-template>
            </xsl:when>
            <xsl:otherwise>000000</xsl:otherwise>
          </xsl:choose>
        </xsl:attribute>
        <xsl:attribute name="{concat('border-', $side, '-width')}">
          <xsl:choose>
            <xsl:when test="@w:sz and @w:sz != 'auto' and @w:val = 'double'">
              <xsl:call-template name="ConvertBorderSize"><xsl:with-param name="value" select="@w:sz * 2"/></xsl:call-template>
            </xsl:when>
            <xsl:when test="@w:sz and @w:sz != 'auto'">
              <xsl:call-template name="ConvertBorderSize"><xsl:with-param name="value" select="@w:sz"/></xsl:call-template>
            </xsl:when>
            <xsl:otherwise>0</xsl:otherwise>
          </xsl:choose>
        </xsl:attribute>
      </xsl:when>
      <xsl:otherwise>
        <xsl:attribute name="{concat('border-', $side, '-style')}">none</xsl:attribute>
        <xsl:attribute name="{concat('border-', $side, '-color')}">000000</xsl:attribute>
        <xsl:attribute name="{concat('border-', $side, '-width')}">0</xsl:attribute>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="ConvertBorderStyle">
    <xsl:param name="value"/>
    <xsl:choose>
      <xsl:when test="$value = 'single' or $value = 'thick'">solid</xsl:when>
      <xsl:when test="$value = 'nil' or $value = 'none'">none</xsl:when>
      <xsl:when test="$value = 'double'">double</xsl:when>
      <xsl:when test="$value = 'dotted'">dotted</xsl:when>
      <xsl:when test="$value = 'dashed'">dashed</xsl:when>
      <xsl:otherwise>solid</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="ConvertBorderSize">
    <xsl:param name="value"/>
    <xsl:choose>
      <xsl:when test="contains($value, 'pt')"><xsl:value-of select="$value"/></xsl:when>
      <xsl:when test="$value &lt; 2">0.25pt</xsl:when>
      <xsl:when test="$value &gt; 96">12pt</xsl:when>
      <xsl:otherwise><xsl:value-of select="$value * 0.125"/>pt</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="NormalizeLanguage">
    <xsl:param name="value"/>
    <xsl:choose>
      <xsl:when test="contains($value, '-')"><xsl:value-of select="translate(substring-before($value, '-'), $lower, $upper)"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="translate($value, $lower, $upper)"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- First name of a space-separated list. -->
  <xsl:template name="getCurName">
    <xsl:param name="list"/>
    <xsl:choose>
      <xsl:when test="starts-with($list, ' ')">
        <xsl:call-template name="getCurName"><xsl:with-param name="list" select="substring($list, 2)"/></xsl:call-template>
      </xsl:when>
      <xsl:when test="contains($list, ' ')"><xsl:value-of select="substring-before($list, ' ')"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="$list"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Value of a property in a "name:value;name:value" string. -->
  <xsl:template name="getAttribute">
    <xsl:param name="style"/>
    <xsl:param name="name"/>
    <xsl:variable name="dashed" select="concat('-', $name, ':')"/>
    <xsl:choose>
      <xsl:when test="(contains($name, 'width') or contains($name, 'height') or contains($name, 'top') or contains($name, 'bottom')) and contains($style, $dashed)">
        <xsl:call-template name="getAttribute">
          <xsl:with-param name="style" select="concat(substring-before($style, concat('-', $name)), substring-after($style, concat('-', $name)))"/>
          <xsl:with-param name="name" select="$name"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="contains($style, concat($name, ':'))">
        <xsl:call-template name="AfterLast">
          <xsl:with-param name="text" select="$style"/>
          <xsl:with-param name="key" select="concat($name, ':')"/>
        </xsl:call-template>
      </xsl:when>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="AfterLast">
    <xsl:param name="text"/>
    <xsl:param name="key"/>
    <xsl:variable name="after" select="substring-after($text, $key)"/>
    <xsl:choose>
      <xsl:when test="contains($after, $key)">
        <xsl:call-template name="AfterLast">
          <xsl:with-param name="text" select="$after"/>
          <xsl:with-param name="key" select="$key"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="contains($after, ';')"><xsl:value-of select="normalize-space(substring-before($after, ';'))"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="normalize-space($after)"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Length to twips. -->
  <xsl:template name="convertToDx">
    <xsl:param name="value"/>
    <xsl:choose>
      <xsl:when test="contains($value, 'cm')"><xsl:value-of select="round(substring-before($value, 'cm') * 1440 div 2.54)"/></xsl:when>
      <xsl:when test="contains($value, 'mm')"><xsl:value-of select="round(substring-before($value, 'mm') * 1440 div 25.4)"/></xsl:when>
      <xsl:when test="contains($value, 'in')"><xsl:value-of select="round(substring-before($value, 'in') * 1440)"/></xsl:when>
      <xsl:when test="contains($value, 'pt')"><xsl:value-of select="round(substring-before($value, 'pt') * 20)"/></xsl:when>
      <xsl:when test="contains($value, 'px')"><xsl:value-of select="round(substring-before($value, 'px') * 1440 div 96.19)"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="$value"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Length to millimetres; empty without a unit. -->
  <xsl:template name="convertToMM">
    <xsl:param name="value"/>
    <xsl:choose>
      <xsl:when test="contains($value, 'cm')"><xsl:value-of select="round(substring-before($value, 'cm') * 10)"/></xsl:when>
      <xsl:when test="contains($value, 'mm')"><xsl:value-of select="round(substring-before($value, 'mm'))"/></xsl:when>
      <xsl:when test="contains($value, 'in')"><xsl:value-of select="round(substring-before($value, 'in') * 25.4)"/></xsl:when>
      <xsl:when test="contains($value, 'pt')"><xsl:value-of select="round(substring-before($value, 'pt') * 20 * 25.4 div 1440)"/></xsl:when>
      <xsl:when test="contains($value, 'px')"><xsl:value-of select="round(substring-before($value, 'px') * 25.4 div 96.19)"/></xsl:when>
    </xsl:choose>
  </xsl:template>

</xsl:stylesheet>
