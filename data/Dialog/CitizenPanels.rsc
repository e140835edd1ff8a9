<Resources>
  <!-- The panels of the people's windows. "citizen" (CitizenUI, a citizen's window, page 0): the gender
       ("imageMale", "imageFemale"), "textName", "numberAge", "textProfession", education ("textEducatedYes",
       "textEducatedNo"), "textClothing" (its table ":clothing", entry by the clothing kind: 0 none, 1 plain, 2 warm,
       4 either), "textTool" (":tools": none, the standard tool, another), "textAction" (":actions", the activity: the
       citizen AI's kinds of task 0 to 13 and 14, a job of another profession), "textNameIs", the hearts and stars
       ("groupHearts", "groupStars" of Dialog/Hearts.rsc and Dialog/Stars.rsc) and the buttons "buttonHome",
       "buttonProfession" and "buttonFollow". The residence and storage panels are in Dialog/ResidencePanels.rsc. -->
  <StringTable id="texts">
    <Entry name="parameter">@0</Entry>
    <Entry name="nameIs">@0 is</Entry>
    <Entry name="educated">Educated</Entry>
    <Entry name="uneducated">Not educated</Entry>
    <Entry name="home">Home</Entry>
    <Entry name="work">Work</Entry>
    <Entry name="follow">Follow</Entry>
    <Entry name="health">Health</Entry>
    <Entry name="happiness">Happiness</Entry>
    <Entry name="age">Age</Entry>
  </StringTable>
  <StringTable id="clothing">
    <Entry name="none">No clothing</Entry>
    <Entry name="plain">Plain clothes</Entry>
    <Entry name="warm">Warm clothes</Entry>
    <Entry name="unused">Clothes</Entry>
    <Entry name="either">Plain and warm clothes</Entry>
  </StringTable>
  <StringTable id="tools">
    <Entry name="none">No tools</Entry>
    <Entry name="standard">Tools</Entry>
    <Entry name="other">Fine tools</Entry>
  </StringTable>
  <StringTable id="actions">
    <Entry name="eat">eating.</Entry>
    <Entry name="warmUp">warming up.</Entry>
    <Entry name="fire">fighting a fire.</Entry>
    <Entry name="clothing">fetching clothes.</Entry>
    <Entry name="remedy">fetching a remedy.</Entry>
    <Entry name="convalesce">getting better.</Entry>
    <Entry name="food">taking food home.</Entry>
    <Entry name="fuel">taking firewood home.</Entry>
    <Entry name="tools">fetching tools.</Entry>
    <Entry name="job">working.</Entry>
    <Entry name="school">at school.</Entry>
    <Entry name="parent">following a parent.</Entry>
    <Entry name="leisure">taking a rest.</Entry>
    <Entry name="store">storing goods.</Entry>
    <Entry name="help">helping with another job.</Entry>
  </StringTable>

  <GroupDescription id="citizen" alignment="TopLeft" minWidth="240" minHeight="200">
    <Child><ImageDescription id="imageMale" sheet="Dialog/Hearts.rsc:sheet" sprite="Male" width="16" height="16" alignment="TopLeft"
        paddingLeft="10" paddingTop="4"/></Child>
    <Child><ImageDescription id="imageFemale" sheet="Dialog/Hearts.rsc:sheet" sprite="Female" width="16" height="16"
        alignment="TopLeft" paddingLeft="10" paddingTop="4"/></Child>
    <Child><TextDescription id="textName" font="Font/Body.rsc" stringTable=":texts" textName="parameter"
        alignment="TopLeft" paddingLeft="32" paddingTop="4"/></Child>
    <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="age" alignment="TopLeft"
        paddingLeft="160" paddingTop="24"/></Child>
    <Child><NumberDescription id="numberAge" font="Font/Body.rsc" numberType="Integer" alignment="TopLeft"
        paddingLeft="190" paddingTop="24"/></Child>
    <Child><TextDescription id="textProfession" font="Font/Body.rsc" stringTable=":texts" textName="parameter"
        alignment="TopLeft" paddingLeft="10" paddingTop="24"/></Child>
    <Child><TextDescription id="textEducatedYes" font="Font/Body.rsc" stringTable=":texts" textName="educated"
        alignment="TopLeft" paddingLeft="10" paddingTop="44"/></Child>
    <Child><TextDescription id="textEducatedNo" font="Font/Body.rsc" stringTable=":texts" textName="uneducated"
        alignment="TopLeft" paddingLeft="10" paddingTop="44"/></Child>
    <Child><TextDescription id="textClothing" font="Font/Body.rsc" stringTable=":clothing" textName="none"
        alignment="TopLeft" paddingLeft="10" paddingTop="64"/></Child>
    <Child><TextDescription id="textTool" font="Font/Body.rsc" stringTable=":tools" textName="none"
        alignment="TopLeft" paddingLeft="130" paddingTop="44"/></Child>
    <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="health" alignment="TopLeft"
        paddingLeft="10" paddingTop="88"/></Child>
    <Child><GroupDescription id="heartsRow" alignment="TopLeft" paddingLeft="100" paddingTop="86">
      <Child description="Dialog/Hearts.rsc:groupHearts"/>
    </GroupDescription></Child>
    <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="happiness" alignment="TopLeft"
        paddingLeft="10" paddingTop="110"/></Child>
    <Child><GroupDescription id="starsRow" alignment="TopLeft" paddingLeft="100" paddingTop="108">
      <Child description="Dialog/Stars.rsc:groupStars"/>
    </GroupDescription></Child>
    <Child><TextDescription id="textNameIs" font="Font/Body.rsc" stringTable=":texts" textName="nameIs"
        alignment="TopLeft" paddingLeft="10" paddingTop="134"/></Child>
    <Child><TextDescription id="textAction" font="Font/Body.rsc" stringTable=":actions" textName="leisure"
        alignment="TopLeft" paddingLeft="10" paddingTop="152"/></Child>
    <Child><ButtonDescription id="buttonHome" normal="Dialog/EntityWindow.rsc:titleFace"
        hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace"
        disabled="Dialog/EntityWindow.rsc:titleDisabledFace" normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF"
        pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" alignment="TopLeft" paddingLeft="10" paddingTop="176"
        minWidth="70" minHeight="22">
      <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="home" alignment="MiddleCenter"/></Label>
    </ButtonDescription></Child>
    <Child><ButtonDescription id="buttonProfession" normal="Dialog/EntityWindow.rsc:titleFace"
        hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace"
        disabled="Dialog/EntityWindow.rsc:titleDisabledFace" normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF"
        pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" alignment="TopLeft" paddingLeft="86" paddingTop="176"
        minWidth="70" minHeight="22">
      <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="work" alignment="MiddleCenter"/></Label>
    </ButtonDescription></Child>
    <Child><ButtonDescription id="buttonFollow" normal="Dialog/EntityWindow.rsc:titleFace"
        hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace"
        disabled="Dialog/EntityWindow.rsc:titleDisabledFace" normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF"
        pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" alignment="TopLeft" paddingLeft="162" paddingTop="176"
        minWidth="70" minHeight="22">
      <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="follow" alignment="MiddleCenter"/></Label>
    </ButtonDescription></Child>
  </GroupDescription>

</Resources>
