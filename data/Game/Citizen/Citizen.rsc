<Resources>
  <!-- The citizen: the male (model set 0) and female (set 1) citizen of Models/Citizen, picked with the mouse, walking
       by the root motion of its animations 1 to 5 (0 idle, 1 walk, 6 bend, 7 straighten, 8 work). -->
  <ComponentDescription>
    <Description path=":model"/>
    <Description path=":picking"/>
    <Description path=":character"/>
  </ComponentDescription>
  <ModelDescription id="model">
    <ModelSet animationGroup="Models/Citizen/Citizen.rsc:maleAnimations">
      <Mesh path="Models/Citizen/Citizen.rsc:male"/>
    </ModelSet>
    <ModelSet animationGroup="Models/Citizen/Citizen.rsc:femaleAnimations">
      <Mesh path="Models/Citizen/Citizen.rsc:female"/>
    </ModelSet>
  </ModelDescription>
  <PickingDescription id="picking">
    <ModelSet><Variant mesh="Models/Citizen/Citizen.rsc:malePicking"/></ModelSet>
    <ModelSet><Variant mesh="Models/Citizen/Citizen.rsc:femalePicking"/></ModelSet>
  </PickingDescription>
  <CharacterDescription id="character" Radius="0.25" TurnDamping="0.85" AnimationBlendTime="0.1"/>
</Resources>
