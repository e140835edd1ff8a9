<Resources>
  <!-- The nomad: a visitor that the town hall's immigration brings in from the map's edge. It wears the citizen's
       figure (Models/Citizen: the male as model set 0, the female as set 1, its variant choosing one) in travelling
       clothes, the figure's colours tinted by one of two materials below, walks as a citizen does (animations 0
       idle and 1 walk), can be picked with the mouse, and lives in update group 0 as the citizens do. Settled, it
       becomes a citizen of Game/Citizen/Citizen.rsc. -->
  <ComponentDescription updateGroup="0">
    <Description path=":model"/>
    <Description path=":picking"/>
    <Description path=":character"/>
    <Description path=":machine"/>
    <Description path="Game/Presentation/Windows.rsc:citizen"/>
    <Description path=":nomad"/>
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
  <StateMachineDescription id="machine"/>
  <NomadDescription id="nomad" CitizenTemplate="Game/Citizen/Citizen.rsc" Material0=":dustyClothes"
                    Material1=":wovenClothes"/>

  <!-- The travelling clothes: the skinned figure's material with its colours tinted (Clothing.psh), dusty brown
       for variant 0 and faded blue for variant 1. -->
  <PixelProgram id="clothingPixel" input="Models/Material/Materials.rsc:skinnedVertex">
    <Variant source="Clothing.psh"/>
    <Constant name="tint" destination="0"/>
  </PixelProgram>
  <Material id="clothing" type="0">
    <Pass vertexLayout="Models/Material/Materials.rsc:skinnedLayout"
          vertexProgram="Models/Material/Materials.rsc:skinnedVertex" pixelProgram=":clothingPixel"
          renderState="Models/Material/Materials.rsc:opaque"/>
  </Material>
  <MaterialInstance id="dustyClothes" material=":clothing">
    <Constant name="tint" value="0.92 0.80 0.62 1"/>
  </MaterialInstance>
  <MaterialInstance id="wovenClothes" material=":clothing">
    <Constant name="tint" value="0.70 0.80 0.95 1"/>
  </MaterialInstance>
</Resources>
