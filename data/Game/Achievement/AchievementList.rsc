<ExternalList>
  <!-- The achievements the menus offer; none are made yet. -->
</ExternalList>
