<?xml version="1.0" encoding="utf-8"?>
<!-- Of Qt's own Russian catalogue, the contexts of the texts that Qt can show in this
     program: the context menus of the fields and the memo with their shortcuts' key
     names, the scroll bars' menu, the failure report's box, the standard buttons and
     the names a screen reader announces. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" encoding="utf-8" doctype-system="TS"/>
  <xsl:variable name="kept" select="concat(' ',
      'QWidget QShortcut QLineEdit QWidgetTextControl QUnicodeControlCharacterMenu ',
      'QScrollBar QMessageBox QDialog QWhatsThisAction QDialogButtonBox QPlatformTheme ',
      'QGnomeTheme QAccessibleActionInterface QSpiAccessibleBridge ',
      'QGuiApplication QApplication', ' ')"/>
  <xsl:template match="@*|node()">
    <xsl:copy><xsl:apply-templates select="@*|node()"/></xsl:copy>
  </xsl:template>
  <xsl:template match="context">
    <xsl:if test="contains($kept, concat(' ', name, ' '))">
      <xsl:copy><xsl:apply-templates select="@*|node()"/></xsl:copy>
    </xsl:if>
  </xsl:template>
</xsl:stylesheet>
