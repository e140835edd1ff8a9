<Resources>
  <!-- The hints of the game's loading screen "Dialog/Loading.rsc:gameLoad2": its text element "descText" shows the
       first line while the game loads, and another hint every two seconds while a new world is built. -->
  <StringTable id="hints">
    <Entry name="first">Stacking firewood...</Entry>
    <Entry name="hint1">Without firewood, families freeze in the cold months.</Entry>
    <Entry name="hint2">A woodcutter turns logs into firewood; keep one busy before the first frost.</Entry>
  </StringTable>

  <TextDescription id="descText" font="Font/Body.rsc" stringTable=":hints" textName="first" wrap="true"
      wrapWidth="600" lineAlignment="Center" alignment="BottomCenter" paddingBottom="120"/>
</Resources>
