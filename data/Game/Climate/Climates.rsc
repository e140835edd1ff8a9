<Resources>
  <!-- The climates a town can be founded in. Month 0 is late winter: the year warms through spring (months 1 and 2)
       to its warmest in month 4, cools through autumn (months 6 to 8) and is coldest in month 10. Each month gives
       the limits below which a quarter month's draw rains (or snows), is cloudy, or partly sunny; above them it is
       sunny. Springs and autumns are wet, summers dry, winters cold enough for snow. -->
  <StringTable id="names">
    <Entry name="northern">Northern</Entry>
    <Entry name="temperate">Temperate</Entry>
  </StringTable>

  <!-- Long cold winters (lows near 12 degrees) and short mild summers; tornadoes are rare. -->
  <ClimateGenerator id="northern" nameTable=":names" nameKey="northern" listed="true" meanTemperature="42"
                    temperatureAmplitude="30" temperatureNoise="5" yearlyVariation="6" weatherOffsetVariation="0.08"
                    tornadoYears="12" tornadoFactor="1">
    <Month thresholds="0.45 0.7 0.85 1"/>
    <Month thresholds="0.5 0.75 0.9 1"/>
    <Month thresholds="0.5 0.75 0.9 1"/>
    <Month thresholds="0.3 0.5 0.75 1"/>
    <Month thresholds="0.15 0.35 0.6 1"/>
    <Month thresholds="0.15 0.35 0.6 1"/>
    <Month thresholds="0.45 0.7 0.85 1"/>
    <Month thresholds="0.5 0.75 0.9 1"/>
    <Month thresholds="0.5 0.75 0.9 1"/>
    <Month thresholds="0.45 0.7 0.85 1"/>
    <Month thresholds="0.45 0.7 0.85 1"/>
    <Month thresholds="0.45 0.7 0.85 1"/>
  </ClimateGenerator>

  <!-- Warm summers (highs near 80 degrees) and winters that freeze for a few months; a tornado every few years. -->
  <ClimateGenerator id="temperate" nameTable=":names" nameKey="temperate" listed="true" meanTemperature="52"
                    temperatureAmplitude="28" temperatureNoise="4" yearlyVariation="6" weatherOffsetVariation="0.1"
                    tornadoYears="4" tornadoFactor="1">
    <Month thresholds="0.35 0.6 0.8 1"/>
    <Month thresholds="0.45 0.7 0.85 1"/>
    <Month thresholds="0.45 0.7 0.85 1"/>
    <Month thresholds="0.25 0.45 0.7 1"/>
    <Month thresholds="0.12 0.3 0.55 1"/>
    <Month thresholds="0.12 0.3 0.55 1"/>
    <Month thresholds="0.4 0.65 0.85 1"/>
    <Month thresholds="0.45 0.7 0.85 1"/>
    <Month thresholds="0.4 0.65 0.85 1"/>
    <Month thresholds="0.35 0.6 0.8 1"/>
    <Month thresholds="0.35 0.6 0.8 1"/>
    <Month thresholds="0.35 0.6 0.8 1"/>
  </ClimateGenerator>
</Resources>
